// ErrorReportWinTest.cpp - placeholder.
