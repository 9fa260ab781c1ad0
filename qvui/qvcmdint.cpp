/*
 * Keeps an enabled and a checked flag for a fixed table of command ids and derives them from the
 * conditions a session reports. The handler maps each id to an object it owns; an id outside the
 * table is ignored when set and reads as 0. Shows ask through the static handler pointer of
 * QvCmdInterface, and a null pointer also reads as 0. The handler's Update rewrites every flag, so
 * a value set by hand lasts only until the next one.
 */
#include "qvcmdint.h"

#include "qvcheck.h"

const WORD QvCommandHandler::s_commandIds[] = {
    4132, 4131, 101,  4232, 4136, 4135, 51,   4178, 4145, 4146, 4162, 4233, 4142, 4143,
    4165, 4144, 4130, 4228, 4203, 4229, 4138, 4139, 4141, 4140, 4150, 4221, 4202, 4154,
    4174, 4222, 4237, 4238, 4239, 4240, 4241, 4242, 4243, 4244, 4245, 4246, 4249,
};
const int QvCommandHandler::s_commandCount = sizeof(s_commandIds) / sizeof(s_commandIds[0]);

QvCommandHandler* QvCmdInterface::m_pCmdHandler = nullptr;

QvCommandHandler::QvCommandHandler() : m_pCommandMap(new QvMapWordToOb(10))
{
    for (int i = 0; i < s_commandCount; ++i)
        m_pCommandMap->SetAt(s_commandIds[i], new QvCommandObj);
}

// The map holds bare pointers, so each object is deleted before the map that leads to it.
QvCommandHandler::~QvCommandHandler()
{
    int pos = m_pCommandMap->GetStartPosition();
    while (pos) {
        WORD key;
        void* value;
        m_pCommandMap->GetNextAssoc(pos, key, value);
        delete static_cast<QvCommandObj*>(value);
    }
    delete m_pCommandMap;
}

QvCommandObj* QvCommandHandler::Find(WORD id) const
{
    void* value = nullptr;
    if (!m_pCommandMap->Lookup(id, value))
        return nullptr;
    return static_cast<QvCommandObj*>(value);
}

int QvCommandHandler::IsEnabled(WORD id) const
{
    QvCommandObj* pCommand = Find(id);
    return pCommand ? pCommand->m_bEnabled : 0;
}

int QvCommandHandler::IsChecked(WORD id) const
{
    QvCommandObj* pCommand = Find(id);
    return pCommand ? pCommand->m_bChecked : 0;
}

void QvCommandHandler::SetEnabled(WORD id, int flag)
{
    if (QvCommandObj* pCommand = Find(id))
        pCommand->m_bEnabled = flag ? 1 : 0;
}

void QvCommandHandler::SetChecked(WORD id, int flag)
{
    if (QvCommandObj* pCommand = Find(id))
        pCommand->m_bChecked = flag ? 1 : 0;
}

// Rules are worked out from one snapshot of the conditions. With an active application, K = 2 and
// N = 1, for example, 4138, 4139, 4141, 4222 and 4249 go on while 4150, 4202, 4154 and 4174 go
// off.
void QvCommandHandler::Update(QvCommandConditionServices& rSession)
{
    QV_CHECK(m_pCommandMap!=nullptr);
    QvCommandConditions c;
    rSession.GetCommandConditions(c);
    // Without an application nothing of it counts.
    if (!c.bActive)
        c = QvCommandConditions{false, 0, 0, false, false, false, false, false, c.bPalette, c.bFullScreen};
    const bool A = c.bActive;
    const int K = c.nKind;
    const int N = c.nCount;
    const bool blockOrNote = K == 1 || K == 2;
    const struct {
        WORD id;
        bool enabled;
    } rules[] = {
        {4132, A}, {4131, A}, {101, A}, {4232, A}, {4136, A}, {4135, A}, {51, A}, {4178, A}, {4145, A},
        {4146, A}, {4162, true}, {4233, true}, {4142, A}, {4143, A}, {4165, A}, {4144, A}, {4130, A},
        {4228, A && c.bImports}, {4203, A && c.bComplete && !c.bExported}, {4229, A && c.bExported},
        {4138, blockOrNote}, {4139, blockOrNote}, {4141, blockOrNote || K == 3},
        {4140, A && (c.bBlockClip || c.bEditingNote)}, {4150, K == 1 && N == 1}, {4221, A},
        {4202, K == 1 && N == 1}, {4154, K == 3}, {4174, K == 3}, {4222, K == 2}, {4237, A}, {4238, A},
        {4239, A}, {4240, A}, {4241, A}, {4242, A}, {4243, A}, {4244, A}, {4245, A}, {4246, A},
        {4249, K == 2 && N == 1},
    };
    // Only the number is compared: the ids themselves must be kept equal to s_commandIds, since
    // SetEnabled drops an unknown id silently.
    static_assert(sizeof(rules) / sizeof(rules[0]) == 41, "every command of the table has its rule");
    for (const auto& rule : rules) {
        SetEnabled(rule.id, rule.enabled ? 1 : 0);
        SetChecked(rule.id, 0);
    }
    // These two must follow the loop, which clears every check. Their conditions survive the reset
    // for an inactive application.
    SetChecked(4162, c.bPalette ? 1 : 0);
    SetChecked(4233, c.bFullScreen ? 1 : 0);
}

int QvCmdInterface::IsEnabled(WORD id)
{
    return m_pCmdHandler ? m_pCmdHandler->IsEnabled(id) : 0;
}

int QvCmdInterface::IsChecked(WORD id)
{
    return m_pCmdHandler ? m_pCmdHandler->IsChecked(id) : 0;
}

void QvCmdInterface::Update()
{
    // The negated literal is false, so the check fails whenever this version runs; a show needs
    // its own Update.
    QV_CHECK(!"a show of the command states updates itself");
}
