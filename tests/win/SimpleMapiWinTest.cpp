// SimpleMapiWinTest.cpp - placeholder.
