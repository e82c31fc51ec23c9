// ExceptionDialog.cpp - placeholder.
