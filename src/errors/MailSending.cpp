// MailSending.cpp - placeholder.
