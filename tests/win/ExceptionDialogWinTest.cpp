// ExceptionDialogWinTest.cpp - placeholder.
