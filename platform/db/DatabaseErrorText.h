// The words an operator reads for a database error. An error's Message is
// the engine's sentence, often followed by the statement that failed: that
// is for the log. A person at the desk gets a Chinese sentence that says
// what happened in terms they can act on, and never any SQL.
#pragma once

#include <string>

#include "System.h"

// An error the engine itself reported: its message is the engine's English
// (which may quote the statement, names of tables and columns included),
// never a sentence of the program's.
class EEngineError : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

// The sentence a message box shows for e. The program's own Chinese
// messages are shown as they are (their first line: whatever follows a line
// break is the statement); the engine's known conditions (the file held by
// another desk, a damaged or read-only file, a full disk, a duplicate key, a
// row changed or removed by another desk, a field left empty) are worded
// for the operator; any other engine error says only that the database
// operation failed.
std::string DatabaseErrorText(const EDatabaseError& e);

// What a box shows for any error: DatabaseErrorText for a database error,
// the message itself for the rest.
std::string ErrorText(const Exception& e);
