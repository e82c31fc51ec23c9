// ErrorReport.cpp - placeholder.
