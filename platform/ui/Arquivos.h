#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace sheet {
struct Gravacao;
}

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

// Where the file dialogs for files of a kind (`filtro`, "PDF (*.pdf)") start: the folder of the
// last file the user chose of that kind, or the user's documents folder.
QString pastaInicial(const QString& filtro);
// Remembers the folder of `arquivo` for files of that kind, for this user, across runs.
void lembraPasta(const QString& filtro, const QString& arquivo);
// The folder dialog, "Selecionar Pasta": the chosen folder, or empty when cancelled.
QString pastaEscolher(QWidget* parent, const QString& inicial = QString());
using PastaHandler = std::function<QString(const QString& inicial)>;
PastaHandler setPastaHandler(PastaHandler h);

// Opens a file with the system's default program for its type; false when none took it.
bool abreArquivo(const QString& arquivo);
using AbrirHandler = std::function<bool(const QString& arquivo)>;
AbrirHandler setAbrirHandler(AbrirHandler h);

// Tells the user how a spreadsheet's writing went: why nothing was written, or which texts were
// cut to fit; true when the file was written.
bool informaPlanilha(const sheet::Gravacao& g);

// A one-line input box; false when cancelled.
bool textoEntrada(QWidget* parent, const QString& titulo, const QString& rotulo, QString& texto);
using EntradaHandler = std::function<bool(const QString& titulo, const QString& rotulo, QString& texto)>;
EntradaHandler setEntradaHandler(EntradaHandler h);

} // namespace ui
