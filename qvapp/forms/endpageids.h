// Control ids of the End Block's form.
#pragma once

#define IDC_ENDPAGE_NAME 500
#define IDC_ENDPAGE_LABEL 501
