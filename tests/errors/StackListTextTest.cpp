// StackListTextTest.cpp - placeholder.
