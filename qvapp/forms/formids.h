// Control ids of the block forms' templates, as the forms bind them.
#pragma once

#define IDC_FORM_PICK 401
#define IDC_FORM_CHECK 441
#define IDC_FORM_LABEL 501
#define IDC_FORM_EDIT 601
#define IDC_FORM_RADIO 701
#define IDC_FORM_GROUP 10
#define IDC_FORM_COMBO 851
