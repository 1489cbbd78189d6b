#pragma once
// The play-script interpreter lives in src/script; this name stays for code that includes it
// from here.
#include "script/Script.h"
