// The file I/O thread reaches files through the file layer; bound at the
// start-up step of the path layer.
#pragma once

void fileio_bind();
