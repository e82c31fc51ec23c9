// StackInfo.cpp - placeholder.
