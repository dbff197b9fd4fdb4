#pragma once

#include "platform/db/Record.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// The company's settings rows (CONFIG, ITENSOS, CONFIGCLI) and the shared mail accounts (EMAIL)
// as the settings dialogs edit them. The dialog is built from one table of settings: each row
// names its column, page, caption, control and how the control stores its value.
namespace configuracoes {

enum class Controle {
    Texto,      // plain text, cut at `tamanho`
    Senha,      // masked; the stored value is never put back into the box
    Inteiro,
    Numero,     // floating point, two decimals shown, up to six taken
    Marca,      // check box "S"/"N"
    MarcaUmDois,// check box 1/2
    Opcao,      // fixed items (`itens`, '|' between them): stores the chosen item's text
    Lista,      // items read from `fonte`: stores the chosen row's text
    Chave,      // items read from `fonte`: stores the chosen row's id
    Memo,       // several lines, cut at `tamanho`
    Pasta,      // a path filled by the folder chooser (or typed)
    Imagem,     // a picture's path filled by the picture chooser (or typed)
    Cliente,    // a client code: Enter looks the client up and fills `preenche` with the name
    Cor,        // config.ini [geral] corfundo, written at once by "Alterar Cor" and "Transparente"
};

enum class Fonte {
    Nenhuma,
    Especies,        // GRUPOFIN 'ES' of the company, an empty item first
    Condicoes,       // CODPAGTO of the company for the kind chosen in `depende`
    Recargas,        // GRUPOFIN 'RCSIT' of the company, an empty item first
    Situacoes,       // OSTIPO statuses of the company
    TabelasProduto,  // the product price-table names, as many as EST_QTDETABPRECOS says
    TabelasServico,  // the service price-table names, as many as SERV_QTDETABPRECOS says
    Contas,          // CONTAS of the company (id, name)
    PlanosReceitas,  // PLANODECONTA rows of TIPO "Receitas", as a tree (id, code and name)
    PlanosDespesas,  // the same of TIPO "Despesas"
    Emails,          // EMAIL accounts (id, IDENTIFICA)
};

// Where a row is stored.
enum class Tabela {
    Config,   // CONFIG of the company (one row, appended when the company has none)
    ItensOS,  // ITENSOS of the company (the same)
    Email,    // EMAIL, all companies: each account is saved by its own "Gravar" on the page; the
              // dialog's "Cancelar" leaves accounts saved that way as they were saved
    Ini,      // config.ini: the colour, written at once; texts ("section/key"), written by "Gravar"
};

struct Ajuste
{
    const char* coluna;
    int pagina;                 // index into paginas()
    const char* rotulo;         // caption ("" none)
    Controle controle;
    int tamanho = 0;            // longest text
    Fonte fonte = Fonte::Nenhuma;
    const char* itens = "";     // Controle::Opcao
    const char* grupo = "";     // group box heading on its page ("" none)
    Tabela tabela = Tabela::Config;
    const char* depende = "";   // Marca: enabled while that check box is ticked; Fonte::Condicoes:
                                // the kind it lists terms of; TabelasProduto/Servico rows: the count
    int ordem = 0;              // price-table names and margins: enabled when the count reaches it
    int minimo = 0, maximo = 0; // Inteiro: clamped into [minimo, maximo] when left (maximo > 0)
    const char* preenche = "";  // Cliente: the name column; Lista of terms: the code column
    bool somenteLeitura = false;// filled by another control
};

// The dialog's pages in order; the first is "Geral".
const QStringList& paginas();
// Every setting the dialog edits, page by page.
const std::vector<Ajuste>& ajustes();
// The CONFIG columns the dialog leaves alone (IDCONFIG, EMPRESA, ETQ_IMP, PDV_*).
bool fora_do_dialogo(const QString& coluna);

QStringList itens(const Ajuste& a);
// Check boxes the program reads as ticked when their setting is empty (it tests for "N" or 2):
// their box shows an empty setting ticked.
bool vazio_ligado(const Ajuste& a);
// How many price tables an EST_QTDETABPRECOS / SERV_QTDETABPRECOS text stands for (3 unless 1 or 2).
int quantas_tabelas(const QString& qtde);
// The table names a price-table list offers.
QStringList tabelas_preco(const QString& qtde, const QStringList& nomes);
// CASASDEC_PROD as stored: 1 to 6 (empty, zero or negative 1; above 6 becomes 6).
int limita(const Ajuste& a, const QVariant& v);

// ---- reading ---------------------------------------------------------------------------

// The company's row of CONFIG / ITENSOS / CONFIGCLI, or a new one when it has none.
db::Record linha_config(db::Database& db, int empresa);
db::Record linha_itensos(db::Database& db, int empresa);
db::Record linha_configcli(db::Database& db, int empresa);

using Item = std::pair<QVariant, QString>; // id (or text) and the text shown
std::vector<Item> lista(db::Database& db, Fonte f, int empresa, const QString& especie = QString());
// The term's CODIGO of the company for a kind and a term's description; empty when none.
QString codigo_condicao(db::Database& db, int empresa, const QString& especie, const QString& descricao);

struct ClienteCodigo
{
    QString cod, razao;
};
// The company's client whose code ends with `codigo` (empty when none).
ClienteCodigo cliente_por_codigo(db::Database& db, int empresa, const QString& codigo);

std::vector<db::Row> emails(db::Database& db, QStringList& colunas);
void grava_email(db::Database& db, db::Record& conta);
void exclui_email(db::Database& db, db::Record& conta);

// ---- writing ---------------------------------------------------------------------------

// A password typed in its box as the row keeps it: the manager password (SENHAMASTER) as its
// hash; the others, which outside services are sent, as typed.
QVariant senha_digitada(const QString& coluna, const QString& texto);

// "Gravar": both rows for the company in one unit of work. On a database
// error nothing of either row is kept and the records passed in stay as they were.
void grava_configuracoes(db::Database& db, const db::Record& config, const db::Record& itensos, int empresa);
void grava_configcli(db::Database& db, const db::Record& configcli, int empresa);

// config.ini [geral] corfundo: a colour as the settings files write it, "0" for none.
QString texto_cor(const QColor& c);
void grava_cor_fundo(const QString& texto);

// A config.ini text of the table ("section/key"): its value, and writing it.
QString le_ini(const Ajuste& a);
void grava_ini(const Ajuste& a, const QString& valor);

// Re-opens the shared settings rows so every screen reads what was saved.
void reabre_configuracoes();

} // namespace configuracoes
