// ExceptionDialog_win.cpp - placeholder.
