#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Outside programs and web addresses the main window starts. The program does not wait for
// them and never learns how they end.

// An outside program's file in `pasta` ("bramble" gives bramble.exe on Windows). Empty when
// there is no such executable file.
QString programa_externo(const QString& pasta, const QString& nome);

// Starts the program detached with the arguments; false when it could not start.
bool inicia_externo(const QString& programa, const QStringList& argumentos = {});

// The arguments of the fiscal modules and the outside service-order program: "-sc", the
// user id, the company id and the program version.
QStringList argumentos_modulo(int idusuario, int idempresa);

// Opens a web address in the browser; tests replace the browser.
void abre_endereco(const QString& url);
using AbreEndereco = std::function<void(const QString&)>;
AbreEndereco define_abre_endereco(AbreEndereco f);
