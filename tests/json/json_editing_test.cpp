#include <gtest/gtest.h>

#include "text_printer.h"
