// The temporary files output is built in before it reaches its target.
#pragma once

#include <string>

namespace velmora {

// A new, empty file open for reading and writing in folder that no other
// program sees: unnamed (O_TMPFILE), or, where the file system lacks that,
// under a short hidden name ".velmora-XXXXXX" that is returned in
// hiddenName and removed should SIGINT or SIGTERM end the program
// (releasePendingName() once it is renamed or removed). Returns the
// descriptor, or −errno.
int openTemporaryFileIn(const std::string& folder, std::string& hiddenName);

// The same for a file that never needs a name: a hidden name is removed at
// once.
int openNamelessFileIn(const std::string& folder);

// ".velmora-" and six random letters or digits in the folder.
std::string hiddenNameIn(const std::string& folder);

// Where spooled output waits: $TMPDIR, else /tmp.
std::string temporaryFolder();

// For tests: use hidden names as on a file system without O_TMPFILE.
void forceHiddenTemporaryNames(bool enabled);

}  // namespace velmora
