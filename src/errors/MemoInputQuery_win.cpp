// MemoInputQuery_win.cpp - placeholder.
