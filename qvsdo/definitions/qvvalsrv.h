// QvVirtualValueServices: the virtual values 32000-32007 that a soft dialog's
// statements ask of the designer's session, each given the dialog's record.
// Each answers 0 done, 1 refused or declined, -1 cancelled or no
// application window.
#pragma once

class QvSoftRec;

class QvVirtualValueServices {
public:
    virtual ~QvVirtualValueServices() = default;
    virtual int RecordVoiceItem(QvSoftRec* pRecord) = 0;
    virtual int ImportVoiceItem(QvSoftRec* pRecord) = 0;
    virtual int ImportFaxItem(QvSoftRec* pRecord) = 0;
    virtual int RecordFaxConfirmationVoice(QvSoftRec* pRecord) = 0;
    virtual int ImportFaxConfirmationVoice(QvSoftRec* pRecord) = 0;
    virtual int RecordSpokenName(QvSoftRec* pRecord) = 0;
    virtual int ImportSpokenName(QvSoftRec* pRecord) = 0;
    virtual int DeleteFaxConfirmationVoice(QvSoftRec* pRecord) = 0;
};
