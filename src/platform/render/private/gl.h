#pragma once
// Private to the renderer: the one place that pulls in the GLES 3.0 headers, so that the public
// render headers stay free of GL types.

#include <GLES3/gl3.h>
