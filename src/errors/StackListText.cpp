// StackListText.cpp - placeholder.
