#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class QDialog;
class QWidget;
namespace ui { struct Escolha; }

// The screens the subsystems hand to the main window and to each other. Each subsystem registers its screens at
// start-up, one line each (apps/common/Registro.cpp calls the subsystems in turn); the main
// window's commands look their targets up here, and a command whose target is not registered
// stays disabled.
namespace telas {

using FabricaAba = std::function<QWidget*()>;
using FabricaDialogo = std::function<QDialog*(QWidget* pai)>;

// A list view opened as a tab; `permissao` is the access-row column that must not be 2.
struct Aba
{
    QString titulo;
    FabricaAba fabrica;
    QString permissao;
};

// A modal dialog; whatever the dialog needs prepared before it shows, its factory prepares.
struct Dialogo
{
    QString nome;
    FabricaDialogo fabrica;
};

// A dialog opened for the current company (every report dialog, and a few tools): the launcher
// hands it the company it starts with.
class RecebeEmpresa
{
public:
    virtual void defineEmpresa(int id, const QString& nome) = 0;

protected:
    ~RecebeEmpresa() = default;
};

// What a report factory gives: the dialog and its company receiver (the same object).
struct DialogoEmpresa
{
    template <class Form>
    DialogoEmpresa(Form* f) : dialogo(f), empresa(f)
    {
    }
    QDialog* dialogo;
    RecebeEmpresa* empresa;
};
using FabricaRelatorio = std::function<DialogoEmpresa(QWidget* pai)>;

// A report dialog (or another dialog opened for the company). `permissoes` are columns the
// report needs besides the ones of the entry that opens it.
struct Relatorio
{
    QString nome;
    FabricaRelatorio fabrica;
    QStringList permissoes;
};

// Opens an editor on one stored document (`chave` as the editor names it: an id or a number)
// and shows it modally; a document list's "open the source" entries use it.
using Abertura = std::function<void(QWidget* pai, const QVariant& chave)>;

void registra_aba(const QString& titulo, FabricaAba fabrica, const QString& permissao = QString());
void registra_abertura(const QString& nome, Abertura abre);
// The opener of that editor, null while it is not registered.
const Abertura* abertura(const QString& nome);
void registra_dialogo(const QString& nome, FabricaDialogo fabrica);
void registra_relatorio(const QString& nome, FabricaRelatorio fabrica, const QStringList& permissoes = {});

template <class View>
void registra_aba(const QString& titulo, const QString& permissao = QString())
{
    registra_aba(titulo, [] { return new View(); }, permissao);
}
template <class Form>
void registra_dialogo(const QString& nome)
{
    registra_dialogo(nome, [](QWidget* pai) { return new Form(pai); });
}
template <class Form>
void registra_relatorio(const QString& nome, const QStringList& permissoes = {})
{
    registra_relatorio(nome, [](QWidget* pai) { return DialogoEmpresa(new Form(pai)); }, permissoes);
}

// A lookup a subsystem offers the others: opens its window for `filtro` (a kind, a text; what the
// lookup takes) and hands back the chosen row, or nothing.
using FabricaBusca = std::function<std::optional<ui::Escolha>(QWidget* pai, const QString& filtro)>;
void registra_busca(const QString& nome, FabricaBusca busca);

const Aba* aba(const QString& titulo);
const Dialogo* dialogo(const QString& nome);
// The titles of every registered tab; the names of every registered dialog and report.
QStringList abas();
QStringList dialogos();
QStringList relatorios();
const Relatorio* relatorio(const QString& nome);

// How a feature opens another's screen: the dialog registered as `nome`, prepared by `prepara`, run
// modally through ui::execDialog and freed. Its result, or -1 when no subsystem registered it.
int executa(const QString& nome, QWidget* pai, const std::function<void(QDialog&)>& prepara = {});
// The lookup registered as `nome`: the chosen row, or nothing (none chosen or none registered).
std::optional<ui::Escolha> busca(const QString& nome, QWidget* pai, const QString& filtro = QString());

// Opens the registered tab `titulo` in the main window (an open one is made current again), as
// the main window's own command does; nothing while no main window is up (it sets the opener).
void abre_aba(const QString& titulo);
void define_abre_aba(std::function<void(const QString& titulo)> abre);

// Forgets one registration, or all of them (tests).
void remove(const QString& nome);
void limpa();

} // namespace telas
