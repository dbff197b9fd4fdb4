#pragma once

#include "platform/db/Database.h"
#include "platform/db/Record.h"
#include "core/documentos/linhas.h"
#include "core/documentos/repasse.h"
#include "core/documentos/totais.h"
#include "platform/money/Decimal.h"
#include "stock/movimentos/movimentos.h"
#include "stock/seriais/seriais.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Rules of the service order (no widgets): the order (ORDEMSERVICO) with its product, service,
// outsourced and hour lines as one document kept in memory from opening to "Gravar", its
// numbering and protocol, totals, hour arithmetic, status history, the row lock of an open order
// and the save with its manual stock write-off as one unit of work.

namespace os {

using money::Decimal;

// The settings of the company that shape numbering, protocol and save (CONFIG).
struct ConfigOS
{
    bool multiNumeracao = false;   // MULTI_NUMOS "S": one sequence over every company
    QString digitos;               // OS_QTDEDIGNORDEM
    QString padraoProtocolo;       // OS_PADRAOPROTOCOLO
    bool baixaManual = false;      // OS_BAIXAPROD_MANUAL "S"
    bool cpfObrigatorio = false;   // OS_CPF_OBRIGATORIO "S"
    QString situacaoCadastro;      // OS_SITUACAO_CAD
    QString situacaoConcluida;     // OS_SITUACAO_CONC
    QString prazoPadrao;           // OS_PRAZOPADRAO
    QString tabelaVenda;           // OS_TABELAVENDA
    QString tabelaServico;         // OS_TABELASERVICO
    QVariant planoConta;           // OS_PLANOCONTA
    QVariant valorKm;              // OS_VLKM
    // what the screens show and allow
    QString nomDesc;               // OS_NOMDESC: the caption of the description
    QString nomSerie;              // OS_NOMSERIE: the caption of the serial number
    bool concluiNaEdicao = false;  // OS_PERM_CONCFAT "S": the finished status offered in the form
    bool abaTerceirizados = true;  // OS_ABA_TERCERIZADOS not "N"
    bool controleHoras = true;     // OS_CONTROLEHORAS not "N"
    QString alteraConcluida;       // OS_PERM_ALTOSCONC
    bool alteraPrecoProduto = false; // OS_PERMALTPRECO "S"
    bool alteraPrecoServico = false; // OS_PERMALTPRECOS "S"
    bool produtoAvulso = false;    // OS_PERMPRODAVULSO "S"
    bool servicoAvulso = false;    // OS_PERMSERVAVULSO "S"
    bool acessorios = false;       // OS_ACESSORIOS "S"
    bool alteraCadastro = false;   // OS_PERM_ALTDATACAD "S"
    bool alteraPrazo = false;      // OS_PERM_ALT_PRAZO "S"
    bool alteraProtocolo = false;  // OS_PERM_ALTPROTOCOLO "S"
    bool destacaPrazo = false;     // OS_PRAZO_DESTACA "S"
};
// The current company's settings row as read at login.
ConfigOS config_os();

// ---- numbering and protocol -----------------------------------------------------------------

// The number's text left-padded with zeros to `digitos` characters; a longer number is kept
// whole (never cut, so numbers stay unique) and a width of 0, empty or not a number pads nothing.
QString formata_numero_os(qint64 numero, const QString& digitos);
// The highest order number (of the company, or of every company with `multi`); 0 when none.
// A number that is not made of digits, or too large to be followed, is refused by name.
qint64 maior_numero_os(db::Database& db, int empresa, bool multi);
// The number of a new order. Holds the numbering (the company's, or every company's with
// `multi`) until the caller's unit of work ends, so two terminals never take one number.
QString numera_os(db::Database& db, int empresa, const ConfigOS& cfg);
// NPROTOCOLO of a new order by OS_PADRAOPROTOCOLO; `digitado` is kept for "Em branco" and any
// other setting.
QString protocolo_os(const QString& padrao, const QString& nordem, const QDateTime& agora, const QString& digitado);

// ---- totals ---------------------------------------------------------------------------------

// Exact sums of the decimals the stored doubles stand for, stored unrounded.
struct Valores
{
    Decimal pecas, servicos, deslocamento, acrescimo, desconto;
};
// VLSERVICOS + VLPECAS + VLDESLOCAMENTO + (VLACRESCIMO − VLDESCONTO).
Decimal total_os(const Valores& v);

// A discount or increase as percentage and value over parts plus services.
struct Percentual
{
    Decimal percentual, valor;
};
// From a typed percentage, capped at 100.
Percentual por_percentual(const Decimal& pecas, const Decimal& servicos, const Decimal& percentual);
// From a typed value; with parts plus services at 0 the percentage is 0.
Percentual por_valor(const Decimal& pecas, const Decimal& servicos, const Decimal& valor);
// The order's figures as the document kit totals them: parts and services, the travel value as
// the freight, discount and surcharge.
documentos::Totais totais_os(const db::Record& ordem);
// A typed discount or surcharge (its percentage, capped at 100, when `percentual`; else its
// amount, the percentage following) and the total that follows.
enum class Ajuste { Desconto, Acrescimo };
void ajusta_os(db::Record& ordem, Ajuste a, bool percentual);
// VLKM × KMTOTAL when both are non-zero; nothing otherwise (the travel value stays as typed).
std::optional<Decimal> deslocamento(const Decimal& km, const Decimal& valorKm);

// ---- hours ----------------------------------------------------------------------------------

// A time of day typed as "h:mm" or "hh:mm" (hours 0–23, minutes 0–59, blanks around ignored);
// its "hh:mm" form, or nothing. Independent of the system's locale.
std::optional<QString> le_hora(const QString& texto);
inline bool hora_valida(const QString& texto) { return le_hora(texto).has_value(); }
// Characters 1–2 × 60 + characters 4–5; throws std::invalid_argument when they are not digits.
int hora_para_minutos(const QString& texto);
// "hh:mm" with at least two digits of hours (6000 gives "100:00"); negative minutes count 0.
QString minutos_para_hora(int minutos);
// An hour line: from start to end (an end before the start crosses midnight), the value by the
// minutes at `valorHora` per hour.
struct TotalHora
{
    QString horatot;
    Decimal valortot;
};
TotalHora total_hora(const QString& inicio, const QString& fim, const Decimal& valorHora);
// VALORTOT of a line of HORATOT at `valorHora`, exactly.
Decimal valor_horas(const QString& horatot, const Decimal& valorHora);
// Over the hour lines: HORATOTAL (minutes of the lines with HORATOT) and VLTOTHORAS.
TotalHora soma_horas(const std::vector<documentos::Linha>& horas);

// ---- the document ---------------------------------------------------------------------------

enum class Grade { Produtos, Servicos, Terceirizados, Horas };
// OSPROD, OSSERV, OSSERVTERC, OSHORAS and their id columns.
QString tabela(Grade g);
QString coluna_id(Grade g);

// One order as the editor holds it: nothing of it is in the database until the save.
struct Documento
{
    explicit Documento(db::Database& db);

    db::Database& banco;
    std::optional<db::Record> registro; // ORDEMSERVICO, always present
    db::Record& ordem() { return *registro; }
    const db::Record& ordem() const { return *registro; }
    std::vector<documentos::Linha> linhas[4];    // by Grade, in order (linhas_os.h); no id when new
    std::vector<QVariant> removidas[4];          // ids of stored lines the user removed
    QString situacaoAtual;                       // status when opened; empty for a new order
    QStringList marcasNovas;                     // brands accepted at the question
    // written last by the save, in its unit (pictures taken while the order is open); each may
    // return what the user should hear of it (a picture kept without its file)
    std::vector<std::function<QString(db::Database&, const QVariant& idordem, const QString& nordem)>> aoGravar;

    bool nova() const { return registro->isNew(); }
    std::vector<documentos::Linha>& produtos() { return linhas[0]; }
    std::vector<documentos::Linha>& servicos() { return linhas[1]; }
    std::vector<documentos::Linha>& terceirizados() { return linhas[2]; }
    std::vector<documentos::Linha>& horas() { return linhas[3]; }
    const std::vector<documentos::Linha>& produtos() const { return linhas[0]; }
};

// The user and moment of an operation.
struct Sessao
{
    int empresa = 0;
    QString login;
    QDateTime agora = QDateTime::currentDateTime();
};

// The defaults of a new order (the opening contract); the technician and the seller are the
// user's employee when flagged so (`funcionario` its id, name, technician and seller flags).
struct FuncionarioUsuario
{
    QVariant id;
    QString nome;
    bool tecnico = false, vendedor = false;
};
void nova_os(Documento& d, const ConfigOS& cfg, const Sessao& s, const FuncionarioUsuario& f = {});
// The user's employee (FUNCIONARIOS) with its flags; empty when the user has none.
FuncionarioUsuario funcionario_do_usuario(db::Database& db, int idusuario);
// "Alterar" from the list: an order not concluded (`concluida` is OS_SITUACAO_CONC) with no
// technician or seller takes the user's employee when flagged so.
void responsaveis_do_usuario(Documento& d, const QString& concluida, const FuncionarioUsuario& f);
// Loads an order with its lines; false when it is gone.
bool carrega_os(Documento& d, const QVariant& idordem);
// VLPECAS and VLSERVICOS from the lines, then VLTOTAL.
void soma_itens(Documento& d);
// VLTOTAL from the header's values.
void somatotal_os(db::Record& ordem);

// A product line that leaves stock on a manual write-off: marked "Sim", with a code and a
// quantity (a refused lot-controlled line has none and is never written off).
bool sai_do_estoque(const documentos::Linha& linha);
bool tem_baixa_manual(const Documento& d);

// ---- the row lock of an open order ----------------------------------------------------------

// Holds an order's row in a transaction of its own, so that it survives the commits of the shared
// transaction (a client saved through "Cadastrar") until the editor closes. trava() throws the
// database's lock conflict when another terminal holds the row.
class TravaOS
{
public:
    TravaOS(db::Database& db, const QVariant& idordem);
    ~TravaOS();
    void trava();
    void solta();
    bool travada() const { return travada_; }

private:
    db::Database& db_;
    QVariant id_;
    std::unique_ptr<db::Transaction> tra_;
    bool travada_ = false;
};

// ---- the save -------------------------------------------------------------------------------

// The whole order as the save would write it, on the document kit's check: each line as a kit
// line (quantity and unit value not below zero, within the limit), the discount 0–100 % and at
// most parts plus services, surcharge, travel and hour values not below zero, every figure within
// the limit, dates from 01/01/1900 to 31/12/2099. The first refusal in the system's words; empty
// when the order may be written.
QString valida_os(const Documento& d);

struct Gravacao
{
    QVariant idordem;
    QString nordem;
    std::optional<MovimentoGravado> movimento; // the manual write-off, when there was one
    std::vector<UnidadeSerie> series;          // its serial-controlled units, for the picker
    QStringList avisos;                        // what the aoGravar steps had to say
};

// "Gravar": refused with a db::Error of valida_os's text before anything is written, or with
// OS_CPF_OBRIGATORIO's when the client has no CPF/CNPJ; then each
// line's total from its quantity and value, VLPECAS, VLSERVICOS, VLTOTAL, VLTERCERIZADO and
// VLTOTHORAS from the lines (whatever the document carried), the number and protocol of a new order, the alteration stamps, the order, its lines (with the
// order's id and company), removed lines, new brands, the status-history row when the
// status changed, and with `baixar` the manual write-off — in one unit of work. A failure leaves
// order, lines and stock as they were and the document as it was. The order's row lock, when
// held, is let go for the save and taken again when the save fails.
Gravacao grava_os(db::Database& db, Documento& d, const ConfigOS& cfg, const Sessao& s, bool baixar,
                  TravaOS* trava = nullptr);

// The manual write-off of a saved order: one exit movement of the lines marked "Sim" (in the
// caller's unit of work), those lines turned "Baixado" today. Nothing when none is marked.
std::optional<MovimentoGravado> baixa_estoque_manual(db::Database& db, const QVariant& idordem, const Sessao& s,
                                                     std::vector<UnidadeSerie>* series = nullptr);

// Appends one status-history row (OSHIST) with the order's status, today and "hh:mm" now.
void grava_historico(db::Database& db, const QVariant& idordem, int empresa, const QString& situacao, const Sessao& s);
std::vector<QVariantMap> historicos(db::Database& db, const QVariant& idordem);

// ---- header look-ups ------------------------------------------------------------------------

struct ClienteOS
{
    QString cod, razao, contato;
};
// The first active client of the company by code whose code ends with the typed text.
std::optional<ClienteOS> cliente_por_codigo(db::Database& db, int empresa, const QString& codigo);
// The id of the company's client with exactly that code; 0 when none.
int id_cliente(db::Database& db, int empresa, const QString& codigo);
// The trimmed CPF/CNPJ of the client with that code is empty (or the client is missing).
bool falta_cpf(db::Database& db, int empresa, const QString& codigo);
// NOME of the company's employee flagged seller (or technician); empty when none.
enum class Papel { Vendedor, Tecnico };
QString funcionario(db::Database& db, int empresa, Papel papel, const QString& id);
// A brand of the company (GRUPOFIN "MARC") matching the text as a LIKE pattern.
bool marca_existe(db::Database& db, int empresa, const QString& marca);
// The newest other order of the company with that serial number; empty when none.
QString os_com_serie(db::Database& db, int empresa, const QString& serie, const QString& nordem);
// How many attachments (OSIMAGENS) the order has.
int conta_imagens(db::Database& db, const QVariant& idordem);
// GRUPOFIN descriptions of one type of the company, by description.
QStringList descricoes_grupofin(db::Database& db, int empresa, const QString& tipo);
// The company's status names, by name.
QStringList nomes_situacoes(db::Database& db, int empresa);

// The order handed to a sales order: the one whose number ends with the text (the lowest such
// number), its totals as they stand whatever its lines add up to; its parts carry no discount.
std::vector<documentos::Repasse> repasse(db::Database& db, int empresa, const QString& texto);
void registra_repasse();

} // namespace os
