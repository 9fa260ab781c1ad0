// qvlaunch.exe: the program's one application object.
#include "program/loginapp.h"

CLoginApp theApp;
