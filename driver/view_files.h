// Picture file selection: the picture argument, completed with ".bmp" and
// expanded by the DOS directory search, each file shown by its extension.
#pragma once

void ViewFiles(const char* argument);
