#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TGeraRelBaseForm;

// The report entries of the main window's page "Relatórios" that exist so far. The main window
// shows `botao` unless the user's `colunaBotao` holds 2, and in its drop-down menu each `entrada`
// unless its `coluna` holds 2; a click runs abre_relatorio with the current company.
//
// To register (button, entry, permission column, dialog):
//   "Cliente / Fornecedor" (REL_01): "1.1. Listagem"       REL_0101  TGeraRelCliForm
//                                    "1.2. Aniversariantes" REL_0102  TGeraRelAniForm
// Later report issues add their rows to entradas_relatorios().
struct EntradaRelatorio
{
    QString botao;
    QString colunaBotao;
    QString entrada;
    QString coluna;
    std::function<std::unique_ptr<TGeraRelBaseForm>(QWidget* parent)> cria;
};

const std::vector<EntradaRelatorio>& entradas_relatorios();
// The entry of that caption ("1.1. Listagem"), or nullptr.
const EntradaRelatorio* entrada_relatorio(const QString& entrada);

// What an entry's click does: unless the signed-in user's column denies it, creates the dialog,
// gives it the current company's id and name (without looking the name up), shows it modally and
// frees it. False when the permission denied it.
bool abre_relatorio(const EntradaRelatorio& e, int empresa, const QString& nomeEmpresa, QWidget* parent = nullptr);

// Factories of the dialogs.
std::unique_ptr<TGeraRelBaseForm> cria_GeraRelCliForm(QWidget* parent = nullptr);
std::unique_ptr<TGeraRelBaseForm> cria_GeraRelAniForm(QWidget* parent = nullptr);

// Registers the reports' screens with the main window (see the table above).
void registra_telas_reports();
