// MailSendingTest.cpp - placeholder.
