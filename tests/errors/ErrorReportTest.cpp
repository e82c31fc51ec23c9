// ErrorReportTest.cpp - placeholder.
