#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace ui {

// The save dialog: the chosen file (with `extensao` added when the user typed none), or empty
// when cancelled. `filtro` in Qt's form ("Excel (*.xlsx)").
QString arquivoSalvar(QWidget* parent, const QString& sugerido, const QString& filtro, const QString& extensao);
using SalvarHandler = std::function<QString(const QString& sugerido, const QString& filtro, const QString& extensao)>;
// Tests answer the dialog; an empty handler restores it. Returns the previous one.
SalvarHandler setSalvarHandler(SalvarHandler h);

// The open dialog: the chosen existing file, or empty when cancelled.
QString arquivoEscolher(QWidget* parent, const QString& filtro = QString());
using EscolherHandler = std::function<QString(const QString& filtro)>;
EscolherHandler setEscolherHandler(EscolherHandler h);

// Opens a file with the system's default program for its type; false when none took it.
bool abreArquivo(const QString& arquivo);
using AbrirHandler = std::function<bool(const QString& arquivo)>;
AbrirHandler setAbrirHandler(AbrirHandler h);

// A one-line input box; false when cancelled.
bool textoEntrada(QWidget* parent, const QString& titulo, const QString& rotulo, QString& texto);
using EntradaHandler = std::function<bool(const QString& titulo, const QString& rotulo, QString& texto)>;
EntradaHandler setEntradaHandler(EntradaHandler h);

} // namespace ui
