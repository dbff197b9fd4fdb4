/*
 * Reads a store-credit contract with its client and instalments, then lays it out as a printable
 * booklet. le_carne fills a Carne from the tables; carne_da_venda finds the contract of a sale and
 * hands over to it. documento_carne touches no database: it turns a finished Carne into an
 * optional client heading and a slip layout fed with one row per instalment. Cells and rows meet
 * through column names such as NOME and QUITADO, so these must change together.
 */
#include "finance/carne/carne.h"

#include "core/documentos/linhas.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/report/Report.h"

namespace carne {

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

const QString kQuitado = S(":: QUITADO ::");

// Fills the client band's fields of c; with no matching client it leaves them as they were. The
// select's columns are read by position, so their order and the indexes below must change
// together.
void cliente(db::Database& db, int empresa, const QString& cod, Carne& c)
{
    db::Query q(db, S("select razao, cnpjcpf, endereco, numero, bairro, cidade, uf, cep, fone1, fone2, fone3 from clientes"
                      " where cod = :c and empresa = :e"));
    q.bind(S("c"), cod).bind(S("e"), empresa);
    q.open();
    if (q.eof())
        return;
    const auto t = [&](int i) { return q.value(i).toString().trimmed(); };
    c.razao = t(0);
    c.cnpjcpf = t(1);
    c.endereco = endereco_carne(t(2), t(3), t(4), t(7));
    c.cidade = t(5) + S(" / ") + t(6);
    c.telefones = telefones_carne(t(8), t(9), t(10));
}

} // namespace

// Each optional part brings its own separator in front, so a missing part leaves none behind:
// without bairro the line reads "Rua, 10 - CEP: 00000-000".
QString endereco_carne(const QString& endereco, const QString& numero, const QString& bairro, const QString& cep)
{
    QString r = endereco;
    if (!numero.isEmpty())
        r += S(", ") + numero;
    if (!bairro.isEmpty())
        r += S(" - ") + bairro;
    if (!cep.isEmpty())
        r += S(" - CEP: ") + cep;
    return r;
}

// The two spaces go with the phone before them, so a text that ends at f1 or f2 keeps them at its
// end.
QString telefones_carne(const QString& f1, const QString& f2, const QString& f3)
{
    QString r;
    if (!f1.isEmpty())
        r += f1 + S("  ");
    if (!f2.isEmpty())
        r += f2 + S("  ");
    if (!f3.isEmpty())
        r += f3;
    return r;
}

// A contract that is not found still gives a Carne with its id, empty heading fields and whatever
// instalments carry that id.
Carne le_carne(db::Database& db, int empresa, int idcrediario)
{
    Carne c;
    c.idcrediario = idcrediario;
    db::Query h(db, S("select idcliente, nomecliente, nmovimento, datalancamento from crediario where idcrediario = :id"));
    h.bind(S("id"), idcrediario);
    h.open();
    if (!h.eof()) {
        c.nomecliente = h.value(1).toString();
        c.nmovimento = h.value(2).toString();
        c.datalancamento = h.value(3).toDate();
        cliente(db, empresa, h.value(0).toString(), c);
    }
    db::Query q(db, S("select parcela, datavencto, valor, situacao from contasrec where idcrediario = :id and empresa = :e"
                      " order by datavencto, idcontarec"));
    q.bind(S("id"), idcrediario).bind(S("e"), empresa);
    q.open();
    for (; !q.eof(); q.next())
        c.parcelas.push_back({{q.value(0).toString(), QString(), q.value(1).toDate(), documentos::decimal(q.value(2)).centavos()},
                              q.value(3).toString()});
    return c;
}

// Of several contracts on one sale the lowest id wins, and one without rows in contasrec is passed
// over.
std::optional<Carne> carne_da_venda(db::Database& db, int empresa, int idvenda)
{
    const QVariant id = db::scalar(db, S("select first 1 c.idcrediario from crediario c where c.idvenda = :v"
                                         " and exists (select 1 from contasrec r where r.idcrediario = c.idcrediario)"
                                         " order by c.idcrediario"),
                                   {{S("v"), idvenda}});
    if (id.isNull() || !id.isValid() || id.toInt() == 0)
        return std::nullopt;
    return le_carne(db, empresa, id.toInt());
}

report::Document documento_carne(const Carne& c, bool faixaCliente, const QStringList& cabecalho, const QImage& logo)
{
    report::Report r;
    r.setName(S("Impressão de Carnê"));
    // no value smaller than the stubs' captions
    r.setMinimumSize(5.5);
    r.setMargins(10, 10, 10, 10);
    if (faixaCliente) {
        report::Band& t = r.title();
        t.box(QRectF(0, 0, 190, 52), 0.3);
        // each header line over as many lines as it takes beside the logo; what follows moves down
        qreal yc = 2;
        // The font measured here must have the size and weight of the label that prints the line,
        // or the breaks would fall in the wrong places. Entries past the fourth are ignored.
        for (int i = 0; i < cabecalho.size() && i < 4; ++i) {
            QFont f = r.font();
            f.setPointSizeF(i == 0 ? 10 : 8);
            f.setBold(i == 0);
            for (const QString& parte : report::wrapLines(f, cabecalho[i], 140)) {
                t.label(QRectF(3, yc, 140, 4.5), parte).size(i == 0 ? 10 : 8).bold(i == 0);
                yc += 4.5;
            }
        }
        if (!logo.isNull())
            t.image(QRectF(150, 2, 37, 18), logo);
        // Four unwrapped lines end at 2 + 4 * 4.5 = 20, where the logo ends too, so nothing moves.
        // A fifth printed line ends at 24.5 and pushes the client's part down by 4.5.
        const qreal desce = std::max<qreal>(0, yc - 20);
        t.label(QRectF(3, 22 + desce, 80, 4.5), S("Dados do Cliente")).bold().size(9);
        t.line(QPointF(3, 26.5 + desce), QPointF(32, 26.5 + desce));
        const std::pair<const char*, QString> linhas[] = {{"Nome:", c.razao}, {"CPF/CNPJ:", c.cnpjcpf}, {"Endereço:", c.endereco},
                                                          {"Cidade / UF:", c.cidade}, {"Telefone:", c.telefones}};
        // each value over as many lines as it takes, the box growing with them
        QFont oito = r.font();
        oito.setPointSizeF(8);
        qreal y = 28 + desce;
        for (const auto& [rotulo, valor] : linhas) {
            t.label(QRectF(3, y, 22, 4), S(rotulo)).size(8).bold();
            QStringList partes = report::wrapLines(oito, valor, 160);
            // A blank value still takes one line, so the next caption does not print over this
            // one.
            if (partes.isEmpty())
                partes << QString();
            for (const QString& parte : partes) {
                t.label(QRectF(26, y, 160, 4), parte).size(8);
                y += 4;
            }
            y += 0.5;
        }
        // The frame was added first, so it is the front element and can be resized now that the
        // end is known. Five single-line rows end at 28 + 5 * 4.5 = 50.5, which gives exactly the
        // minimums 52 and 55; one wrapped line more gives 56 and 59.
        t.elements().front().rect(QRectF(0, 0, 190, std::max<qreal>(52, y + 1.5)));
        t.height(std::max<qreal>(55, y + 4.5));
    }
    report::Band& d = r.detail();
    const auto valor = [&](const char* col) { return [c = S(col)](const report::Row& row) { return row.value(c).toString(); }; };
    // left part: the client's stub
    struct Campo { qreal x, y, w; const char* titulo; const char* coluna; };
    // An empty coluna gives a captioned box with no value in it. Both tables must hold nine
    // entries, the count the loop below uses for either.
    const Campo esquerda[] = {{0, 6, 110, "CLIENTE", "NOME"}, {0, 15, 110, "HISTÓRICO", "HIST"}, {0, 24, 36, "PARCELA", "PARCELA"},
                              {37, 24, 36, "VENCIMENTO", "VENCTO"}, {74, 24, 36, "DATA DA COMPRA", "COMPRA"},
                              {0, 33, 36, "VALOR DA PARCELA", "VALOR"}, {37, 33, 36, "JUROS", ""}, {74, 33, 36, "DESCONTO", ""},
                              {0, 42, 36, "TOTAL", ""}};
    const Campo direita[] = {{114, 6, 76, "CLIENTE", "NOME"}, {114, 15, 76, "HISTÓRICO", "HIST"}, {114, 24, 37, "VALOR DA PARCELA", "VALOR"},
                             {153, 24, 37, "JUROS", ""}, {114, 33, 37, "PARCELA", "PARCELA"}, {153, 33, 37, "DESCONTO", ""},
                             {114, 42, 37, "VENCIMENTO", "VENCTO"}, {153, 42, 37, "TOTAL", ""}, {114, 51, 76, "DATA DA COMPRA", "COMPRA"}};
    // the client's cell has room for a long name over three lines, the history's for two (a word
    // wider than the cell broken inside); the cells under them move down. Four slips of 68,5 mm
    // still fill a page.
    constexpr qreal kNome = 2.5, kHist = 2.5;
    const auto extra = [&](const Campo& k) {
        const QByteArray col(k.coluna);
        return col == "NOME" ? kNome : col == "HIST" ? kHist : 0;
    };
    for (const Campo* lado : {esquerda, direita}) {
        for (int i = 0; i < 9; ++i) {
            const Campo& k = lado[i];
            const QByteArray col(k.coluna);
            // The tables give y as if all cells were 9 high; 6 and 15 are the client and history
            // rows. HISTÓRICO goes from 15 to 17.5, right under the client cell of 6 + 11.5, and
            // the left PARCELA from 24 to 29.
            const qreal y = k.y + (k.y > 6 ? kNome : 0) + (k.y > 15 ? kHist : 0);
            const qreal alto = 9 + extra(k);
            d.box(QRectF(k.x, y, k.w, alto), 0.2);
            d.label(QRectF(k.x + 1, y + 0.5, k.w - 2, 3), S(k.titulo)).size(5.5);
            if (*k.coluna) {
                auto& e = d.field(QRectF(k.x + 1, y + 3.8, k.w - 2, alto - 4.5), valor(k.coluna)).size(8.5).bold();
                if (col == "HIST")
                    e.wrap().center();
                else if (col != "NOME")
                    e.center();
            }
        }
    }
    constexpr qreal kDesce = kNome + kHist;
    d.label(QRectF(37, 44 + kDesce, 73, 5), S("[CARIMBO / ASSINATURA]")).bold().italic().size(8).center();
    // The banner sits above the first cells, once over each stub and as wide as it; an unpaid
    // instalment prints an empty text there.
    for (qreal x : {0.0, 114.0}) {
        d.field(QRectF(x, 0, x == 0 ? 110 : 76, 5), [](const report::Row& row) {
             return row.value(QStringLiteral("QUITADO")).toBool() ? kQuitado : QString();
         }).bold().size(10).center();
    }
    d.line(QPointF(112, 6), QPointF(112, 60 + kDesce), 0.1);
    // The lowest cell, DATA DA COMPRA on the right, ends at 51 + 5 + 9 = 65, so the line at 65.5
    // just clears it, and the band's height leaves 3 more below.
    d.line(QPointF(0, 63 + kHist), QPointF(190, 63 + kHist), 0.1);
    d.height(66 + kHist);
    std::vector<QVariantList> linhas;
    const QString compra = c.datalancamento.toString(S("dd/MM/yyyy"));
    // Each value must stand at the place of its name in the list given to run() below. QUITADO is
    // true just for the exact text "Recebida".
    for (const ParcelaCarne& p : c.parcelas)
        linhas.push_back({c.nomecliente, c.nmovimento, p.plano.parcela, p.plano.vencto.toString(S("dd/MM/yyyy")), compra,
                          report::formatUnits(p.plano.valor.valor(), 2, S("R$ #,##0.00")),
                          p.situacao == u"Recebida"});
    return r.run({S("NOME"), S("HIST"), S("PARCELA"), S("VENCTO"), S("COMPRA"), S("VALOR"), S("QUITADO")}, std::move(linhas));
}

} // namespace carne
