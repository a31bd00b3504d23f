// "Save Parameter File" and "Load Parameter File": the file dialogs, the
// pairing with the bitmap of the same base name and what the document shows
// afterwards.
#pragma once

namespace velmora {

class CVelmoraView;

// Writes the view's parameters to a file the user chooses; the document is
// then titled with the file's name.
void saveParameterFileCommand(CVelmoraView& view);

// Reads a parameter file the user chooses into the view; the document then
// takes the bitmap of the same base name as its path. True when the
// parameters changed: the caller restarts the picture.
bool loadParameterFileCommand(CVelmoraView& view);

}  // namespace velmora
