// ExceptionDialogTest.cpp - placeholder.
