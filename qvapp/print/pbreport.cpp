#include "dlgsvc.h"
#include "errors.h"

void PrintPowerBlockReport()
{
    ReportNotAvailable("Printing the PowerBlock report");
}

void PrintVoiceSentences()
{
    ReportNotAvailable("Printing voice sentences");
}
