// The About box: its template, control ids and pictures.
#pragma once

#define IDD_ABOUT "ABOUTBOX"
#define IDC_ABOUT_VERSION 102
#define IDC_ABOUT_NOTICE 103
// The version line holds 128 characters; the registry's build text 31.
#define ABOUT_VERSION_LIMIT 128
#define ABOUT_BUILD_SIZE 32
#define ABOUT_VERSION_VALUE "Flowsmith Version"
