#pragma once

#include <QString>
#include <functional>
#include <span>
#include <vector>

class QDialog;

// The main window's commands as data. The core fixes the pages and their tool bars; each
// subsystem adds the rows of its commands when it registers its screens (one call per
// subsystem, replacing what the same subsystem gave before). From these rows the main window
// builds its pages, drop-downs and the shortcut page, and derives which controls the user's
// profile hides (acesso.h) and which shortcut button each MEUMENU flag shows (meumenu.h).
namespace comandos {

enum class Tipo {
    Aba,       // the tab opener with the list title `alvo`
    Dialogo,   // the dialog registered as `alvo`
    Empresa,   // the dialog registered as `alvo`, handed the current company
    Relatorio, // the report launcher: the report registered as `alvo`, with the company
    Lista,     // the lookup-list editor on the GRUPOFIN type `alvo`, captioned `titulo`
    Acao,      // a routine of the main window named `alvo` (logoff, nfe, nfse, os, chat, suporte)
    Menu,      // drops the menu `menu` (a button, or a side list of a menu); `alvo` runs on a click
    Separador,
    Titulo,    // a drop-down's disabled heading
    Nenhum,    // no command: shown disabled
};

enum class Estado {
    Normal,
    Oculto,     // never visible; its command still runs through a key (F6)
    Desabilitado // always disabled
};

// A setting that hides a command together with its column.
enum class Condicao { Nenhuma, SemCrediario, SemBoleto, OSExterna, SemLote };

struct Comando
{
    const char* barra;        // its tool bar, or the drop-down it is an entry of
    const char* nome;         // objectName ("" for drop-down entries and their separators)
    const char* texto;        // caption
    const char* glifo;        // symbol on the button's picture
    Tipo tipo;
    const char* alvo = "";    // see Tipo
    const char* coluna = "";  // access-row column: denied hides it and refuses it when it runs
    const char* exige = "";   // further columns checked when it runs ('|'), such as the page's
    const char* flag = "";    // MEUMENU flag of its shortcut on the page "Meu Menu"
    const char* atalho = "";  // objectName of that shortcut button
    const char* menu = "";    // the drop-down it opens (Tipo::Menu)
    Estado estado = Estado::Normal;
    Condicao condicao = Condicao::Nenhuma;
    bool desabilita = false;  // a denied column disables it instead of hiding it
    const char* titulo = "";  // Tipo::Lista: the editor's caption
    unsigned cor = 0;         // picture colour (0: the page's)
    std::function<void(QDialog&)> prepara = {}; // what a dialog gets before it shows
    std::function<QString()> legenda = {};      // a drop-down entry's caption, read at each opening

    // Modifiers for writing rows.
    Comando comAtalho(const char* f, const char* botao) const { Comando c = *this; c.flag = f; c.atalho = botao; return c; }
    Comando exigindo(const char* colunas) const { Comando c = *this; c.exige = colunas; return c; }
    Comando com(Estado e) const { Comando c = *this; c.estado = e; return c; }
    Comando com(Condicao x) const { Comando c = *this; c.condicao = x; return c; }
    Comando desabilitandoSeNegada() const { Comando c = *this; c.desabilita = true; return c; }
    Comando naCor(unsigned rgb) const { Comando c = *this; c.cor = rgb; return c; }
    Comando preparando(std::function<void(QDialog&)> f) const { Comando c = *this; c.prepara = std::move(f); return c; }
    Comando legendaDe(std::function<QString()> f) const { Comando c = *this; c.legenda = std::move(f); return c; }
};

// Rows of each kind.
inline Comando aba(const char* barra, const char* nome, const char* texto, const char* glifo, const char* titulo,
                   const char* coluna = "")
{
    return {barra, nome, texto, glifo, Tipo::Aba, titulo, coluna};
}
inline Comando dialogo(const char* barra, const char* nome, const char* texto, const char* glifo, const char* classe,
                       const char* coluna = "")
{
    return {barra, nome, texto, glifo, Tipo::Dialogo, classe, coluna};
}
inline Comando dialogoEmpresa(const char* barra, const char* nome, const char* texto, const char* glifo, const char* classe,
                              const char* coluna = "")
{
    return {barra, nome, texto, glifo, Tipo::Empresa, classe, coluna};
}
inline Comando relatorio(const char* barra, const char* nome, const char* texto, const char* glifo, const char* classe,
                         const char* coluna, const char* exige)
{
    return {barra, nome, texto, glifo, Tipo::Relatorio, classe, coluna, exige};
}
inline Comando lista(const char* menu, const char* texto, const char* tipo, const char* titulo)
{
    Comando c{menu, "", texto, "", Tipo::Lista, tipo, "", "OUT_CONFIG"};
    c.titulo = titulo;
    return c;
}
inline Comando acao(const char* barra, const char* nome, const char* texto, const char* glifo, const char* rotina,
                    const char* coluna = "")
{
    return {barra, nome, texto, glifo, Tipo::Acao, rotina, coluna};
}
// A button or entry dropping `menu`; a click on the button itself opens the tab `aba` when given.
inline Comando menu(const char* barra, const char* nome, const char* texto, const char* glifo, const char* menu,
                    const char* coluna = "", const char* aba = "")
{
    Comando c{barra, nome, texto, glifo, Tipo::Menu, aba, coluna};
    c.menu = menu;
    return c;
}
inline Comando separador(const char* barra, const char* nome = "", const char* coluna = "")
{
    return {barra, nome, "", "", Tipo::Separador, "", coluna};
}
inline Comando titulo(const char* menu, const char* texto)
{
    return {menu, "", texto, "", Tipo::Titulo};
}
inline Comando nenhum(const char* barra, const char* nome, const char* texto, const char* glifo, const char* coluna = "")
{
    return Comando{barra, nome, texto, glifo, Tipo::Nenhum, "", coluna}.com(Estado::Desabilitado);
}

// A page of the tool-bar pager and its tool bars, left to right.
struct Barra
{
    const char* nome;
    const char* titulo;
    const char* colunas = "";  // hidden when every listed column is denied ('|')
    bool todas = true;         // false: hidden when any listed column is denied
    Condicao condicao = Condicao::Nenhuma;
};
struct Pagina
{
    const char* nome;
    const char* titulo;
    unsigned cor;
    const char* coluna;        // the page's tab is hidden when it is denied
    const char* atalhos;       // the shortcut page's tool bar of its commands ("" none)
    Condicao condicao = Condicao::Nenhuma;
    std::vector<Barra> barras = {};
};

// Pages in pager order; the first is "Meu Menu".
std::span<const Pagina> paginas();
// The tool bar of that name and its page; null when it is none (a drop-down).
const Barra* barra(const QString& nome, const Pagina** pagina = nullptr);

// Replaces the rows `dono` registered before; rows stand in their tool bar or drop-down in the
// order of the subsystems' first registration, then in the order given.
void registra(const QString& dono, std::vector<Comando> linhas);
// Every row, in that order.
std::vector<const Comando*> todos();

} // namespace comandos
