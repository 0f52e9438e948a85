// The desktop's default program for a MIME type, by the XDG MIME associations: the first
// installed desktop entry that the mimeapps.list files (the user's, then the system's), the
// older defaults.list files and last the desktop's MIME caches name for the type. Only the
// type chooses the program, never the file; its command comes from the entry's Exec line,
// split into arguments without any shell.
#pragma once

#include <string>
#include <vector>

namespace pcb {

// Arguments: the entry's program by its absolute path, its own arguments, and File as one
// argument where the entry's field code asks for a file or address (at the end when it has
// none). False with the reason in Error when no installed entry serves the type.
bool DefaultProgramCommand(const std::string& mimeType, const std::string& file,
                           std::vector<std::string>& arguments, std::string& error);

// The Exec line's arguments, quotes and escapes resolved, "%%" as '%'; the first field
// code for files or addresses becomes File (FilePlaced then true), the other field codes
// are dropped. False for a line the rules do not allow (an open quote).
bool SplitExecLine(const std::string& exec, const std::string& file,
                   std::vector<std::string>& arguments, bool& filePlaced);

} // namespace pcb
