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
    QV_CHECK(!"a show of the command states updates itself");
}
