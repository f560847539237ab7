// Fixed English texts for the errno values of the socket layer's system
// calls, one table per call. A line is the table's prefix, the text ("unknown"
// for a value the table does not hold), then " (" errno ")". The overloads
// without an argument read the thread's errno and write "(errno, 0)"; the
// bind table always writes ", 0".
#pragma once

#include <string>

namespace OvPSocketErrors {

// Code of a send that reported more bytes sent than asked for.
constexpr int kSentTooMuch = 1000;

// Error kinds of a socket; they select the table of its failure text.
enum ErrorKind { kAcceptError = 1, kRecvError = 2, kSendError = 3, kExceptionError = 4 };

std::string AcceptError(int err);
std::string AcceptError();
std::string SendError(int err);
std::string SendError();
std::string ExceptionError(int err);
std::string ExceptionError();
std::string RecvError(int err);
std::string RecvError();
std::string CloseError(int err);
std::string CloseError();
std::string ShutdownError(int err);
std::string ShutdownError();
std::string CreateError(int err);
std::string CreateError();
std::string ConnectError(int err);
std::string ConnectError();
std::string BindError(int err);
std::string BindError();

// The line of the table that an error kind selects: accept, receive and
// exception for kinds 1, 2 and 4, send for any other.
std::string ErrorKindText(int kind, int err);

}  // namespace OvPSocketErrors
