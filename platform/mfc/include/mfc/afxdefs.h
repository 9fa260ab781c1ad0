// Export macro of the MFC stand-in mfc.dll.
#pragma once

#ifdef MFC_BUILD
#define MFC_API __declspec(dllexport)
#else
#define MFC_API __declspec(dllimport)
#endif
