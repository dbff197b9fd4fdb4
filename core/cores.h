#pragma once

#include <QColor>
#include <QString>

// A colour as the settings files write it: a colour name of the old program ("clWhite",
// "clSilver", "clBtnFace", ...), a decimal number or a "$00BBGGRR" hex number (blue in the high
// byte). An invalid colour when the text is none of these.
QColor cor_texto(const QString& texto);
