#pragma once

#include <QString>

namespace caption::install {

// BASE: the chosen file's name, upper-cased, with every ".EXE" removed ("setup.exe.exe" → "SETUP").
QString programBase(const QString &chosenPath);

// The runtime package itself may not be chosen as the program, whatever its letter case.
bool isRuntimePackage(const QString &base);

} // namespace caption::install
