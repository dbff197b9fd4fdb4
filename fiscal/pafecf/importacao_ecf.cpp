/*
 * Turns the parsed records of one sales file into sales orders, stock exits, receivables and
 * account entries. The file is first checked against the import register and the "old" folder. One
 * unit of work then adds the register row and walks the records in file order, and the move to
 * "old" follows its commit. Order matters inside the file too: a coupon header sets the current
 * sale, and the item and payment records after it attach to that sale. The booking code relies on
 * the reader having validated field counts, numbers, dates and hours, and does not check them
 * again.
 */
#include "fiscal/pafecf/importacao_ecf.h"

#include "fiscal/pafecf/leitura_ecf.h"

#include "core/helpers.h"
#include "core/numeracao.h"
#include "finance/contasrec/contasrec.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"
#include "platform/ini/Gravacao.h"
#include "platform/money/Decimal.h"
#include "sales/pedidos/pedidos.h"
#include "stock/movimentos/movimentos.h"

#include <cerrno>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using money::Decimal;

namespace pafecf {

namespace {

// Amounts from the file are added, multiplied and divided as Decimal and become double only here,
// when a value is handed to a record, so binary rounding does not build up between steps.
double dbl(const Decimal& d) { return d.toDouble(); }

// The sale the last accepted coupon created; the items, payments and instalments after it are its.
struct Venda
{
    // Generated before the sale is inserted; the stock movement, receivables and account entries
    // point to the sale by this id, while its item rows point to it by nvenda.
    qint64 id = 0;
    QString nvenda;
    QDate data;
    QString idcliente, nomecli, planoconta, vendedor;
    QVariant idplanoconta;
    Decimal totalprod;
    QString codigoMovimento; // the stock exit, once its first item is booked
};

// Holds the state carried from one record to the next, so one instance serves one file and must be
// fed in file order. doc() replaces the current sale, while dit(), dpg() and dpa() work on
// whatever sale is current and book nothing when there is none.
class Importacao
{
public:
    // Keeps references only: the database, context and log must outlive the object.
    Importacao(db::Database& db, const ContextoEcf& c, QStringList& log) : db_(db), c_(c), log_(log) {}

    // Dispatches on the first field. A record of another type is passed over without a log line.
    // The handlers index fields and dereference numero_ecf() directly, so the records must come
    // from le_registros_ecf(), which refuses a file where that would fail.
    void registro(const QStringList& f)
    {
        const QString& tipo = f[0];
        if (tipo == u"DOC")
            doc(f);
        else if (tipo == u"DIT")
            dit(f);
        else if (tipo == u"DPG")
            dpg(f);
        else if (tipo == u"DPA")
            dpa(f);
    }

private:
    // Runs a lookup and returns the first column of the first row, or an empty string when no row
    // matches, so callers cannot tell a missing row from an empty value.
    QString texto(const QString& sql, const QVariantHash& p)
    {
        db::Query q(db_, sql);
        for (auto i = p.begin(); i != p.end(); ++i)
            q.bind(i.key(), i.value());
        q.open();
        return q.eof() ? QString() : q.value(0).toString();
    }

    // Guard for records that need a sale: returns true, after logging why, when the caller must
    // stop. Test it last in a condition, as dit() does, so that a cancelled item does not also get
    // this message.
    bool semVenda()
    {
        if (venda_)
            return false;
        log_ << u"Registro sem venda importada: não lançado."_s << u" "_s;
        return true;
    }

    // Logs the coupon, then books it as a billed sale if it qualifies. The log lines come first so
    // that cancelled coupons and those of another type still appear in the import log.
    void doc(const QStringList& f)
    {
        const QDate d = data_ecf(f[7]);
        // The name field, not the code, decides whether the coupon has a customer; without a name
        // the code in field 12 is ignored and the sale goes to customer "0001", "Consumidor".
        const bool comCliente = !f[16].trimmed().isEmpty();
        log_ << u"[VENDA]"_s << u"Terminal: "_s + f[1] << u"Numero do Cupom: "_s + completa_texto(f[4], 6, true)
             << u"Data de Emissão: "_s + d.toString(u"dd/MM/yyyy"_s) << u"Hora de Emissão: "_s + hora_ecf(f[8])
             << u"Tipo: "_s + f[11];
        if (comCliente)
            log_ << u"Cod. Cliente: "_s + f[12] << u"CPF Cliente: "_s + f[15] << u"Nome Cliente: "_s + f[16];
        else
            log_ << u"Nome Cliente: Consumidor"_s;
        log_ << u"Total: "_s + f[17] << u"Desconto: "_s + f[18] << u"Cancelado? : "_s + f[23] << u" "_s;
        // a coupon that creates no sale leaves no sale for the records after it
        venda_.reset();
        if (f[23] == u"S" || f[11] != u"Venda")
            return;

        Venda v;
        v.data = d;
        v.idcliente = comCliente ? f[12] : u"0001"_s;
        v.nomecli = comCliente ? f[16] : u"Consumidor"_s;
        v.totalprod = *numero_ecf(f[17]);
        // One signed field holds both surcharge and discount. With products at 100.00 and an
        // adjustment of -10.00, the total is 90.00, TOTALDESC is 10.00 and TOTALDESCP is 10; with
        // +5.00 the total is 105.00 and TOTALACR is 5.00. At zero neither pair of columns is set.
        const Decimal ajuste = *numero_ecf(f[18]);
        const Decimal total = v.totalprod + ajuste;
        // The percentage is taken over the product total, before the adjustment; a coupon with a
        // zero total gives 0 instead of dividing by zero.
        const auto percentual = [&](const Decimal& x) {
            return v.totalprod.zero() ? 0.0 : dbl(x / v.totalprod * Decimal(100));
        };
        // With no account plan configured, 0 is stored, and the description lookup below uses that
        // same 0.
        v.idplanoconta = c_.planoConta.isNull() ? QVariant(0) : c_.planoConta;
        if (!plano_)
            plano_ = texto(u"select descricao from planodeconta where idplanoconta = :id"_s, {{u"id"_s, v.idplanoconta}});
        v.planoconta = *plano_;
        // This record is built without a generator name, unlike the others here, because the id
        // must be known beforehand to be kept in v.
        v.id = db::nextId(db_, u"GEN_VENDAS_ID"_s);

        db::Record r(db_, u"VENDAS"_s, u"IDVENDA"_s);
        r.setValue(u"IDVENDA"_s, v.id);
        r.setValue(u"DATAVENDA"_s, d);
        r.setValue(u"HORAVENDA"_s, hora_ecf(f[8]));
        r.setValue(u"IDCLIENTE"_s, v.idcliente);
        r.setValue(u"NOMECLI"_s, v.nomecli);
        r.setValue(u"TOTALPROD"_s, dbl(v.totalprod));
        r.setValue(u"TOTALSUB"_s, dbl(v.totalprod));
        r.setValue(u"TOTALVENDA"_s, dbl(total));
        if (ajuste > Decimal(0)) {
            r.setValue(u"TOTALACR"_s, dbl(ajuste));
            r.setValue(u"TOTALACRP"_s, percentual(ajuste));
        } else if (ajuste < Decimal(0)) {
            r.setValue(u"TOTALDESC"_s, dbl(-ajuste));
            r.setValue(u"TOTALDESCP"_s, percentual(-ajuste));
        }
        for (const char* z : {"TOTALSERV", "TOTALFRETE", "TOTALIPI", "TOTALICMSST", "VTROCO"})
            r.setValue(QString::fromLatin1(z), 0.0);
        r.setValue(u"VPAGO"_s, dbl(v.totalprod));
        r.setValue(u"TERMINAL"_s, f[1]);
        r.setValue(u"OBS"_s, u"ECF"_s);
        r.setValue(u"FORMAPAGTO"_s, QString());
        r.setValue(u"TABELAPRECO"_s, c_.tabelaVenda);
        r.setValue(u"TABELAPRECOS"_s, c_.tabelaServico);
        r.setValue(u"STATUS"_s, u"Faturado"_s);
        r.setValue(u"EMPRESA"_s, c_.empresa);
        r.setValue(u"CONDPAGTOCOD"_s, f[21]);
        // An empty description is cached as well, so a code with no match in codpagto is queried
        // once per file and not once per coupon.
        auto termo = termos_.find(f[21]);
        if (termo == termos_.end())
            termo = termos_.insert(f[21], texto(u"select descricao from codpagto where empresa = :e and codigo = :c"_s,
                                                {{u"e"_s, c_.empresa}, {u"c"_s, f[21]}}));
        r.setValue(u"CONDPAGTO"_s, *termo);
        r.setValue(u"IDPLANOCONTA"_s, v.idplanoconta);
        r.setValue(u"PLANOCONTA"_s, v.planoconta);
        r.setValue(u"IDNFEMITENTE"_s, 1);
        // NVENDA is set inside the second callback because the number is only known there. The
        // number returned is kept in v, as the items, the stock movement and the receivables all
        // carry it.
        v.nvenda = grava_com_numero(
            db_, [&] { return pedidos::numero_seguinte_venda(db_, c_.empresa); },
            [&](const QString& n) {
                r.setValue(u"NVENDA"_s, n);
                r.insert();
            });
        // Set only once the insert has succeeded, so the records that follow cannot attach to a
        // sale that was not written.
        venda_ = v;
    }

    // Books one item twice over: as a line of the sale and as a line of its stock exit. The line
    // total is computed here, since the record brings only quantity and unit price: 2 at 3.50
    // gives 7.00.
    void dit(const QStringList& f)
    {
        const Decimal qtde = *numero_ecf(f[8]), preco = *numero_ecf(f[9]);
        const Decimal total = qtde * preco;
        log_ << u"[ITEM]"_s << u"Terminal: "_s + f[2] << u"Numero do Cupom: "_s + f[4] << u"Sequência: "_s + f[5]
             << u"Código: "_s + f[7] << u"Qtde: "_s + f[8] << u"Valor Unitário: "_s + f[9] << u"Total: R$ "_s + total.texto(2)
             << u"Cancelado? : "_s + f[13] << u" "_s;
        if (f[13] == u"S" || semVenda())
            return;
        // Must stay a reference: the seller and movement code set below have to be there for the
        // sale's next items.
        Venda& v = *venda_;
        db::Query p(db_, u"select precocompra, precocusto, descricao, precovenda, controlaestoque from produtos"
                         " where empresa = :e and situacao = 'Ativo' and nprod = :n"_s);
        p.bind(u"e"_s, c_.empresa).bind(u"n"_s, f[7]).open();
        // A product with no active row, or with an empty description, does not stop the import:
        // the item is booked with the file's code, quantity and price, an empty description and
        // zero reference prices.
        const bool achou = !p.eof() && !p.value(2).toString().isEmpty();
        const QString descricao = achou ? p.value(2).toString() : QString();
        // Stock control is assumed unless the product says "Não", so an unknown product counts as
        // controlled. The result picks the STATUS of the stock line below, 2 when controlled and 1
        // when not.
        const bool controla = p.eof() || p.value(4).toString() != u"Não";

        db::Record i(db_, u"IVENDAS"_s, u"IDIVENDA"_s, u"GEN_IVENDAS_ID"_s);
        i.setValue(u"NVENDA"_s, v.nvenda);
        i.setValue(u"NPROD"_s, f[7]);
        i.setValue(u"QTDE"_s, dbl(qtde));
        i.setValue(u"VALORPROD"_s, dbl(preco));
        i.setValue(u"VALORTOTAL"_s, dbl(total));
        for (const char* z : {"DESCP", "DESCV", "TOTALIPI", "TOTALICMSST"})
            i.setValue(QString::fromLatin1(z), 0.0);
        i.setValue(u"EMPRESA"_s, c_.empresa);
        i.setValue(u"DESCRICAO"_s, descricao);
        i.setValue(u"PRECOCOMPRA"_s, achou ? p.value(0).toDouble() : 0.0);
        i.setValue(u"PRECOCUSTO"_s, achou ? p.value(1).toDouble() : 0.0);
        i.setValue(u"PRECOVENDA"_s, achou ? p.value(3).toDouble() : 0.0);
        i.insert();

        // the sale's first booked item names the seller and opens the stock exit
        if (v.codigoMovimento.isEmpty()) {
            // The seller comes with the items, not with the coupon header, so the sale row already
            // exists and has to be updated. A blank field leaves the sale without a seller; a
            // filled one is known to convert, because the reader checked it.
            const QString vendedor = f[15].trimmed();
            if (!vendedor.isEmpty()) {
                const int id = vendedor.toInt();
                v.vendedor = texto(u"select nome from funcionarios where empresa = :e and idfuncionario = :id"_s,
                                   {{u"e"_s, c_.empresa}, {u"id"_s, id}});
                db::execute(db_, u"update vendas set idvendedor = :id, vendedor = :n where idvenda = :v"_s,
                            {{u"id"_s, id}, {u"n"_s, v.vendedor}, {u"v"_s, v.id}});
            }
            // The movement header is written once per sale, on its first item that is not
            // cancelled; a sale whose items are all cancelled gets none.
            db::Record m(db_, u"PRODMOV"_s, u"IDPRODMOV"_s, u"GEN_PRODMOV_ID"_s);
            m.setValue(u"TIPO"_s, u"Saída"_s);
            m.setValue(u"HISTORICO"_s, u"Venda ECF"_s);
            m.setValue(u"DATA"_s, v.data);
            m.setValue(u"NUMEROPEDIDO"_s, v.nvenda);
            m.setValue(u"QTDEITENS"_s, 0);
            m.setValue(u"TOTALITENS"_s, dbl(v.totalprod));
            m.setValue(u"STATUS"_s, u"Concluído"_s);
            m.setValue(u"EMPRESA"_s, c_.empresa);
            m.setValue(u"RESPONSAVEL"_s, v.vendedor);
            m.setValue(u"IDVENDA"_s, v.id);
            // Besides linking the lines, a filled code marks the header as written, which makes
            // later items skip this block.
            v.codigoMovimento = grava_cabecalho_movimento(db_, m);
        }
        db::Record l(db_, u"IPRODMOV"_s, u"IDIPRODMOV"_s, u"GEN_IPRODMOV_ID"_s);
        l.setValue(u"NPROD"_s, f[7]);
        l.setValue(u"DESCRICAO"_s, descricao);
        // Only the stock line passes its quantity through qtde_movimento(); the sale line above
        // keeps the file's quantity as read.
        l.setValue(u"QTDEENT"_s, dbl(qtde_movimento(qtde)));
        l.setValue(u"VALOR"_s, dbl(preco));
        l.setValue(u"VALORTOTAL"_s, dbl(total));
        l.setValue(u"EMPRESA"_s, c_.empresa);
        l.setValue(u"CODIGOMOVIMENTO"_s, v.codigoMovimento);
        l.setValue(u"TIPO"_s, u"Saída"_s);
        l.setValue(u"STATUS"_s, controla ? 2 : 1);
        l.setValue(u"IDVENDA"_s, v.id);
        l.insert();
    }

    // Writes one receivable for both kinds of payment. With paga set it is closed on the sale's
    // date for its full value; otherwise it stays open until vencto. Returns what the insert
    // yields, which dpg() stores as the link from the account entry.
    QVariant receber(const Venda& v, const QString& parcela, const QDate& vencto, const Decimal& valor, bool paga,
                     const QString& especie)
    {
        db::Record r(db_, u"CONTASREC"_s, u"IDCONTAREC"_s, u"GEN_CONTASREC_ID"_s);
        r.setValue(u"NOMECONTA"_s, u"Venda ECF "_s + v.nvenda);
        r.setValue(u"PARCELA"_s, parcela);
        // A paid record has "01/01" as its instalment, so the suffix is fixed to avoid a second
        // slash: sale 123 gives "123/01", and an open instalment "02" gives "123/02".
        r.setValue(u"NDOC"_s, v.nvenda + u'/' + (paga ? u"01"_s : parcela));
        r.setValue(u"DATACAD"_s, v.data);
        r.setValue(u"DATAVENCTO"_s, vencto);
        r.setValue(u"VALOR"_s, dbl(valor));
        if (paga) {
            r.setValue(u"DATAPAG"_s, v.data);
            r.setValue(u"VALORPAG"_s, dbl(valor));
        }
        r.setValue(u"IDCLIENTE"_s, v.idcliente);
        r.setValue(u"CLIENTE"_s, v.nomecli);
        r.setValue(u"EMPRESA"_s, c_.empresa);
        r.setValue(u"IDPLANOCONTA"_s, v.idplanoconta);
        r.setValue(u"GRUPO"_s, v.planoconta);
        r.setValue(u"CENTROCUSTO"_s, QString());
        if (!especie.isEmpty())
            r.setValue(u"ESPECIE"_s, especie);
        r.setValue(u"IDVENDA"_s, v.id);
        r.setValue(u"ANEXOS"_s, u"Não"_s);
        r.setValue(u"IDCREDIARIO"_s, 0);
        r.setValue(u"SITUACAO"_s, paga ? u"Recebida"_s : u"a Receber"_s);
        return r.insert();
    }

    // A payment made at the till becomes two rows: a receivable already settled, and the entry in
    // the account that received it. The receivable goes first because the entry needs its key.
    void dpg(const QStringList& f)
    {
        log_ << u"[PAGAMENTO]"_s << u"Terminal: "_s + f[2] << u"Numero do Cupom: "_s + f[4] << u"Forma de Pagto: "_s + f[6]
             << u"Valor Pago: "_s + f[8] << u" "_s;
        if (semVenda())
            return;
        const Venda& v = *venda_;
        const Decimal valor = *numero_ecf(f[8]);
        // Only the code "DN" is given a name; for other codes the receivable's ESPECIE is left
        // unset and the entry's FORMAPAGTO is empty.
        const QString especie = f[7] == u"DN" ? u"Dinheiro"_s : QString();
        const QVariant idcontarec = receber(v, u"01/01"_s, v.data, valor, true, especie);

        db::Record m(db_, u"ICONTAS"_s, u"IDICONTA"_s, u"GEN_ICONTAS_ID"_s);
        // Zero or a negative number means no account is configured, and account 1 is used.
        m.setValue(u"IDCONTA"_s, c_.contaPadrao > 0 ? c_.contaPadrao : 1);
        m.setValue(u"DATA"_s, v.data);
        m.setValue(u"DESCRICAO"_s, u"Venda ECF "_s + v.nvenda);
        m.setValue(u"GRUPO"_s, v.planoconta);
        m.setValue(u"IDPLANOCONTA"_s, v.idplanoconta);
        m.setValue(u"VALOR"_s, dbl(valor));
        m.setValue(u"IDCONTAREC"_s, idcontarec);
        if (!v.nomecli.isEmpty())
            m.setValue(u"CLIFORNE"_s, v.idcliente + u" - "_s + v.nomecli);
        m.setValue(u"FORMAPAGTO"_s, especie);
        m.setValue(u"IDVENDA"_s, v.id);
        m.setValue(u"USUARIO"_s, c_.login);
        m.setValue(u"ASSOCIADA"_s, 1);
        m.insert();
    }

    // An instalment on credit only opens a receivable; no account entry is written, since no money
    // has come in yet.
    void dpa(const QStringList& f)
    {
        const QDate vencto = data_ecf(f[6]);
        log_ << u"[A PRAZO]"_s << u"Terminal: "_s + f[2] << u"Numero do Cupom: "_s + f[4] << u"Parcela: "_s + f[5]
             << u"Vencimento: "_s + vencto.toString(u"dd/MM/yyyy"_s) << u"Valor: "_s + f[7] << u" "_s;
        if (semVenda())
            return;
        receber(*venda_, f[5], vencto, *numero_ecf(f[7]), false, QString());
    }

    db::Database& db_;
    const ContextoEcf& c_;
    QStringList& log_;
    // Empty before the first coupon and after one that was not booked; semVenda() tests exactly
    // this.
    std::optional<Venda> venda_;
    // looked up once a file: every coupon names them again
    std::optional<QString> plano_;
    QHash<QString, QString> termos_;
};

} // namespace

// Reads and validates the whole file before anything is booked; the reader reports a bad file as
// text, which becomes an exception here.
void importa_arquivo_ecf(db::Database& db, const ContextoEcf& c, const QString& caminho, QStringList& log)
{
    auto lido = le_arquivo_ecf(caminho);
    if (auto* erro = std::get_if<QString>(&lido))
        throw db::Error(*erro);
    importa_registros_ecf(db, c, caminho, std::get<std::vector<RegistroEcf>>(lido), log);
}

namespace {

QByteArray conteudo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The first name free in "old" for the file: the front-of-store program writes every day's file
// under the same name, so a later one goes in under a suffix.
QString livre_em_old(const QFileInfo& info, const QByteArray& bytes, bool recusaCopia)
{
    const QDir old(info.dir().filePath(u"old"_s));
    // Only the last extension is split off, so the counter lands before it: "a.b.djm" becomes
    // "a.b_2.djm".
    const QString base = info.completeBaseName(), ext = info.suffix().isEmpty() ? QString() : u"."_s + info.suffix();
    // Tries the plain name, then _2, _3 and so on, until one is free. With recusaCopia set, each
    // taken name on the way is compared byte by byte, and an identical copy refuses the import.
    for (int n = 1;; ++n) {
        const QString nome = n == 1 ? info.fileName() : u"%1_%2%3"_s.arg(base).arg(n).arg(ext);
        const QString caminho = old.filePath(nome);
        if (!QFileInfo::exists(caminho))
            return caminho;
        // files booked before the database kept them are known by their copy in "old" alone
        if (recusaCopia && conteudo(caminho) == bytes)
            throw db::Error(u"O arquivo %1 já foi importado: a pasta old já tem uma cópia dele (%2). Nada dele foi importado."_s.arg(
                info.fileName(), nome));
    }
}

// Makes the folder "old" beside the file; on a failure, why, in words the user can act on.
QString prepara_old(const QFileInfo& info)
{
    const QFileInfo old(info.dir().filePath(u"old"_s));
    // Checked before mkpath(), which would also fail here but without telling the user that a
    // plain file is in the way.
    if (old.exists() && !old.isDir())
        return u"Há um arquivo chamado old na pasta %1, no lugar da pasta old: renomeie-o ou retire-o dessa pasta."_s.arg(
            QDir::toNativeSeparators(info.absolutePath()));
    if (!info.dir().mkpath(u"old"_s)) {
        // errno is copied at once, before building the message can make calls that overwrite it.
        const int erro = errno;
        return u"A pasta old não pôde ser criada: %1"_s.arg(ini::motivo_falha(old.filePath(), erro));
    }
    // An empty string means success, here and in move_para_old(); callers test for a non-empty
    // reason.
    return QString();
}

const QString kArquivoSumiu = u"O arquivo já não está na pasta: outro terminal o importou e o moveu para a pasta old."_s;

// Only builds the error; the caller throws it. Use it where nothing has been booked yet, as its
// text promises that to the user.
db::Error nada_importado(const QFileInfo& info, const QString& porque)
{
    return db::Error(u"Não foi possível mover o arquivo %1 para a pasta old; nada dele foi importado. %2"_s.arg(info.fileName(), porque));
}

// Moves the file into "old"; on a failure, why, in words the user can act on.
QString move_para_old(const QFileInfo& info, const QString& destino)
{
    if (const QString porque = prepara_old(info); !porque.isEmpty())
        return porque;
    QFile f(info.filePath());
    // QFile::rename() does not overwrite an existing file, so if the destination was taken since
    // livre_em_old() chose it, the move fails and the copy already there is kept.
    if (f.rename(destino))
        return QString();
    const int erro = errno;
    // The source is looked for again, so that a file moved by another terminal is reported as such
    // and not as a system error.
    if (!QFileInfo::exists(info.filePath()))
        return kArquivoSumiu;
    return ini::motivo_falha(f, destino, erro);
}

// Matches company, name and digest together: the same bytes under another name, or for another
// company, are not found as already imported.
const QString kRegistrado = u"select count(*) from arquivos_ecf where empresa = :e and nome = :n and hash = :h"_s;

} // namespace

// Every check that can refuse the file without booking runs before the unit of work opens, and the
// move runs after it. Keep that order: moving first could leave an unbooked file in "old", where
// it would no longer be picked up.
void importa_registros_ecf(db::Database& db, const ContextoEcf& c, const QString& caminho,
                           const std::vector<RegistroEcf>& registros, QStringList& log)
{
    const QFileInfo info(caminho);
    // a file another terminal booked and moved meanwhile is gone: nothing of it is booked here
    if (!info.exists())
        throw nada_importado(info, kArquivoSumiu);
    // a folder the move could not use would leave the file booked where it is
    if (const QString porque = prepara_old(info); !porque.isEmpty())
        throw nada_importado(info, porque);
    // Read once, for both the digest and the comparison with the copies in "old".
    const QByteArray bytes = conteudo(caminho);
    // The same hash serves the lookup and the insert below, so the shortened name is identical in
    // both and a long file name still finds its own row.
    const QVariantHash chave{{u"e"_s, c.empresa},
                             {u"n"_s, info.fileName().left(150)},
                             {u"h"_s, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())}};
    // booked and committed, stopped before its move: only the move is left to do
    if (db::scalar(db, kRegistrado, chave).toInt() > 0) {
        // Passes false because the register already proves the booking: an identical copy in "old"
        // must not block the move, and the file just takes the next free name.
        if (const QString porque = move_para_old(info, livre_em_old(info, bytes, false)); !porque.isEmpty())
            throw db::Error(u"O arquivo %1 já tinha sido importado, mas não foi possível movê-lo para a pasta old. %2"_s.arg(
                info.fileName(), porque));
        log << u"Arquivo %1 já importado: movido para a pasta old."_s.arg(info.fileName()) << u" "_s;
        return;
    }
    // Picked before the unit of work, so an identical copy in "old" refuses the file while nothing
    // has been written.
    const QString destino = livre_em_old(info, bytes, true);
    db::emUnidade(db, [&] {
        // every payment goes to the settings' account: one that is gone refuses the file whole
        for (const RegistroEcf& r : registros)
            if (r.campos.value(0) == u"DPG") {
                // The first DPG record is enough, because the configured account is the same for
                // the whole file; the loop stops after it. A file without such records skips the
                // check.
                if (const ContaPadrao conta = conta_padrao(db, r.campos.value(6), c.contaPadrao); !conta.recusa.isEmpty())
                    throw db::Error(conta.recusa);
                break;
            }
        // first: a second terminal booking the same file meets this key and books nothing
        QVariantHash linha = chave;
        // The import time is added to a copy, as it is no part of the key that identifies the
        // file.
        linha.insert(u"d"_s, QDateTime::currentDateTime());
        try {
            // Runs in the same unit as the sales, so the register row and the bookings are
            // committed together or not at all.
            db::execute(db, u"insert into arquivos_ecf (empresa, nome, hash, dataimportacao) values (:e, :n, :h, :d)"_s, linha);
        } catch (const db::Error& e) {
            // A lock conflict or a duplicate key is what a competing import of this file produces;
            // other database errors go up unchanged.
            if (!e.isLockConflict() && !e.isUniqueViolation())
                throw;
            throw e.comMensagem(u"O arquivo %1 já foi importado ou está sendo importado por outro terminal. Nada dele foi "
                                u"importado."_s.arg(info.fileName()));
        }
        // A new instance for each file, so no sale carries over from the previous one. Lines it
        // appends to the log stay there even if a later record throws and the bookings are undone.
        Importacao imp(db, c, log);
        for (const RegistroEcf& r : registros)
            imp.registro(r.campos);
    });
    // after the commit: a stop before it leaves the file here, booked and recorded, for the next run
    if (const QString porque = move_para_old(info, destino); !porque.isEmpty())
        throw db::Error(u"O arquivo %1 foi importado, mas não foi possível movê-lo para a pasta old; a próxima importação o "
                        u"moverá. %2"_s.arg(info.fileName(), porque));
}

} // namespace pafecf
