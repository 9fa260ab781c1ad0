@echo off
rem Installs a server's certificate for the directory component:
rem   install_cer.bat "SERVER" DBFOLDER "CERTFOLDER"
rem run in the program folder; the exit code is the helper's.
"%~dp0qvinstallcer.exe" %1 %2 %3
exit /b %ERRORLEVEL%
