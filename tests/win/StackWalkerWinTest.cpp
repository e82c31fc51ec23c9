// StackWalkerWinTest.cpp - placeholder.
