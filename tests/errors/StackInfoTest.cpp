// StackInfoTest.cpp - placeholder.
