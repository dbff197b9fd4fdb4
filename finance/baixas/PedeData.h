#pragma once

#include <QDate>
#include <QSize>
#include <QString>

class QFont;
class QWidget;

// The average character of a font: the extent of "A".."Z" and "a".."z" over 52, and its height.
QSize tamanho_medio_caractere(const QFont& fonte);

// The small date dialog of the settlements: caption, prompt, a date picker and "Ok". On "Ok" the
// date holds the picker's date and the result is true ("Ok" on a date typed that does not exist
// refuses it and the dialog stays); closed otherwise, it holds today.
bool pede_data(QWidget* pai, const QString& titulo, const QString& prompt, QDate& data);
