// "Save Parameter File" and "Load Parameter File": the file dialogs, the
// pairing with the bitmap of the same base name and what the document shows
// afterwards.
#pragma once

class QString;

namespace velmora {

class CVelmoraView;

// Writes the view's parameters to a file the user chooses; the document is
// then titled with the file's name.
void saveParameterFileCommand(CVelmoraView& view);

// Reads a parameter file the user chooses into the view; the document then
// takes the bitmap of the same base name as its path. True when the
// parameters changed: the caller restarts the picture.
bool loadParameterFileCommand(CVelmoraView& view);
// The same for a file already named (one given on the command line): a file
// that cannot be read gives the command's message and changes nothing.
bool loadParameterFileNamed(CVelmoraView& view, const QString& path);

}  // namespace velmora
