// The line breaking of LineBreaks.h on the toolkit's strings, for the
// platform's own drawing, which measures them as they are.
#pragma once

#include <QString>

#include <functional>
#include <vector>

std::vector<QString> BreakIntoQLines(const QString& paragraph, int width,
                                     const std::function<int(const QString&)>& measure);
