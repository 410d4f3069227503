#pragma once

// The file layer as a whole, for callers that use more than one part of it.
#include "platform/FileCopies.h"
#include "platform/FileFaults.h"
#include "platform/FileLookup.h"
#include "platform/FileRead.h"
#include "platform/FileReplace.h"
