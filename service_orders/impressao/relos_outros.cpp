/*
 * Builds the printed sheets of service orders as report documents: a maintenance form, two orders
 * sharing one page, a sheet of pictures, a delivery slip and a payment receipt, along with the
 * lookup and path of picture attachments. The sheet builders work alike: they open a `Folha`, take
 * bands from it, place fields from the top down, set the band's height and end with `roda()`. The
 * running `y` starts where `cabecalho` stops and moves down with `proxima`, which has to be called
 * after the fields of a row are placed, because a longer text pushes the next row down. Where the
 * order comes as a pointer, null stands for a form to fill in by hand.
 */
#include "service_orders/impressao/folha.h"
#include "service_orders/impressao/impressao_os.h"

#include "platform/db/Consulta.h"
#include "platform/report/Format.h"

#define S QStringLiteral

namespace osimp {

using folha::Folha;
using folha::kLinha;

namespace {

// The order only decides whether the number prints: without one the title ends in "Nº", and
// `numero` is ignored even when it holds a text.
QString titulo_numero(const Config& c, const char* coluna, const Ordem* o, const QString& numero)
{
    return c.s(QString::fromLatin1(coluna)) + (o ? S(" - Nº ") + numero : S(" - Nº"));
}

void assinaturas(report::Band& b, qreal w, qreal y, const QStringList& legendas)
{
    // The places share the width left after gaps of 8 between them. With w = 190 and three
    // legends, each is (190 - 16) / 3 = 58 wide and they start at 0, 66 and 132. The list must not
    // be empty, since its size is the divisor.
    const qreal sw = (w - 8 * (legendas.size() - 1)) / legendas.size();
    for (int i = 0; i < legendas.size(); ++i) {
        const qreal x = i * (sw + 8);
        b.line({x, y}, {x + sw, y}, 0.2);
        b.label({x, y + 0.5, sw, kLinha}, legendas[i]).center();
    }
}

// One half of the two-orders sheet; no order: an empty half, unless a blank form.
report::Document meia_folha(const Ordem* o, const QString& numero, const Config& c, bool semValores, const QImage& logo,
                            const QString& via, bool branco)
{
    // Half the height of an A4 page. `duas_ordens` places the lower half at the same 148.5, so the
    // two figures have to change together.
    Folha f(S("Ordem de Serviço"), 297.0 / 2);
    if (!o && !branco)
        return f.roda();
    const qreal w = f.w();
    // Both readers give an empty text without an order, so a blank form runs through the same
    // layout code and keeps its labels.
    auto x = [o](const char* k) { return o ? o->o(k) : QString(); };
    auto cl = [o](const char* k) { return o ? o->c(k) : QString(); };
    report::Band& t = f.bloco();
    qreal y = f.cabecalho(t, c.cabecalho(), logo, titulo_numero(c, "OS_MOD3_TITULO", o, numero));
    // Placed 7.5 above the point where the header stopped, so the mark sits inside the header band
    // and does not change its height.
    if (!via.isEmpty())
        t.label({0, y - 7.5, 30, 6}, via).bold().name(S("via"));
    t.height(y);
    // the client and the order's information in bands of their own: a half too long for its
    // sheet goes on over the next sheet's half
    report::Band& cb = f.bloco();
    y = 0;
    f.campo(cb, 0, y, S("Cliente:"), o ? nome_cliente(*o) : QString(), w - 45);
    f.campo(cb, w - 43, y, S("Código:"), cl("COD"), 43);
    y = f.proxima(y);
    QStringList fones;
    // Adds one entry per phone, even an empty one, because the loop below reads three. A type
    // without a number prints alone, as in "Celular", and with a number it becomes "Celular:
    // 9999".
    for (int i = 1; i <= 3; ++i) {
        const QString n = o ? o->cliente.value(S("FONE%1").arg(i)).toString() : QString();
        const QString tp = o ? o->cliente.value(S("FONE%1TIPO").arg(i)).toString() : QString();
        fones << (n.isEmpty() ? tp : tp + S(": ") + n);
    }
    for (int i = 0; i < 3; ++i)
        f.texto(cb, i * w / 3, y, w / 3 - 1, fones[i]);
    y = f.proxima(y);
    f.campo(cb, 0, y, S("Endereço:"), cl("ENDERECO"), w * 0.5);
    // The second and third fields start 1 after the end of the one before, and the last is
    // shortened by 2 to end at the margin. With w = 190 the row runs 0 to 95, 96 to 124.5 and
    // 125.5 to 190.
    f.campo(cb, w * 0.5 + 1, y, S("Nº.:"), cl("NUMERO"), w * 0.15);
    f.campo(cb, w * 0.65 + 2, y, S("Bairro:"), cl("BAIRRO"), w * 0.35 - 2);
    y = f.proxima(y);
    f.campo(cb, 0, y, S("Cidade:"), cl("CIDADE"), w * 0.45);
    f.campo(cb, w * 0.45 + 1, y, S("Estado:"), cl("UF"), w * 0.2);
    f.campo(cb, w * 0.65 + 2, y, S("CEP:"), cl("CEP"), w * 0.35 - 2);
    y = f.proxima(y);
    f.campo(cb, 0, y, S("Pessoa p/ Contato:"), cl("CONTATO"), w * 0.35);
    f.campo(cb, w * 0.35 + 1, y, S("E-mail:"), cl("EMAIL1"), w * 0.35);
    f.campo(cb, w * 0.7 + 2, y, S("Complemento:"), cl("COMPLEMENTO"), w * 0.3 - 2);
    cb.height(f.proxima(y) + 0.5);
    report::Band& inf = f.bloco();
    inf.hline(0, 0.2);
    inf.label({0, 0.5, w, 4.6}, S("INFORMAÇÕES DA OS")).bold();
    // The information starts at 5, under the heading, and the value returned becomes the height of
    // the band.
    inf.height(informacoes(f, inf, o, c, 5, false));
    // Two boxes side by side with a gap of 4 in the middle: the first ends at w / 2 - 2 and the
    // second starts at w / 2 + 2.
    f.caixas({{0, w / 2 - 2, S("Defeito Reclamado"), x("DEFEITO")}, {w / 2 + 2, w / 2 - 2, S("Reparos / Manutenção"), x("REPARO")}});
    // Trimmed first, so terms made of spaces alone do not leave an empty band.
    if (!c.s(S("OS_TERMOS")).trimmed().isEmpty()) {
        report::Band& r = f.bloco();
        r.label({0, 1, w, kLinha}, c.s(S("OS_TERMOS"))).stretch().center().name(S("termos"));
        r.height(1 + kLinha);
    }
    report::Band& v = f.bloco();
    v.hline(0.5, 0.3);
    v.label({0, 1, 40, kLinha}, S("Orçamento")).bold();
    const std::pair<const char*, const char*> vals[] = {{"Peças:", "VLPECAS"}, {"Serviços:", "VLSERVICOS"},
                                                        {"Deslocamento:", "VLDESLOCAMENTO"}, {"Desconto:", "VLDESCONTO"},
                                                        {"Total:", "VLTOTAL"}};
    // a fifth of the width each; one whose figure needs more takes it, and what no longer fits
    // goes on the next line, the signatures under them
    qreal xv = 0, yv = 1 + kLinha;
    // With w = 190 a normal place is 37 wide plus a gap of 1, so five end at 189 and share one
    // line. If the first needs 60, the fifth would start at 175 and end at 212, so it moves to the
    // next line.
    for (int i = 0; i < 5; ++i) {
        // Without an order, or with the values hidden, the label stays and the figure is empty, so
        // the width is measured from the label alone.
        const QString rot = QString::fromUtf8(vals[i].first), val = o && !semValores ? dinheiro(o->v(vals[i].second)) : QString();
        const qreal largura = std::max(w / 5 - 1, folha::largura_texto(rot) + 1.2 + folha::largura_texto(val, false) * 1.02 + 0.5);
        // A field at the start of a line is not moved even when wider than the sheet, since that
        // would only leave an empty line above it. The 0.01 absorbs rounding in the sums.
        if (xv > 0 && xv + largura > w + 0.01) {
            xv = 0;
            yv += kLinha;
        }
        f.campo(v, xv, yv, rot, val, largura);
        xv += largura + 1;
    }
    // `yv` is the last line the values reached, so a wrapped row of values moves the signatures
    // and the band's height down with it.
    assinaturas(v, w, yv + kLinha + 10, {S("Assinatura do Técnico"), S("Assinatura do Cliente")});
    v.height(yv + 2 * kLinha + 11);
    return f.roda();
}

} // namespace

// With a null order the client and order fields print empty, while the configured checklist, duty
// text and guarantee terms still print.
report::Document folha_manutencao(const Ordem* o, const Config& c, const QImage& logo)
{
    Folha f(S("Ordem de Serviço de Manutenção"));
    report::Report& rep = f.rep();
    const qreal w = f.w();
    auto x = [o](const char* k) { return o ? o->o(k) : QString(); };
    auto cl = [o](const char* k) { return o ? o->c(k) : QString(); };
    // Leaves the separator out when the second part is empty: "Rua A" and "10" give "Rua A, 10",
    // while "Rua A" and an empty number give "Rua A".
    auto junta = [](const QString& a, const QString& sep, const QString& b) { return b.isEmpty() ? a : a + sep + b; };
    report::Band& t = f.bloco();
    qreal y = f.cabecalho(t, c.cabecalho(), logo, titulo_numero(c, "OS_MOD2_TITULO", o, x("NORDEM")));
    // The date is left open for handwriting even when an order is given.
    t.label({w - 50, y - 7.5, 50, 6}, S("Data:   /       /")).right();
    f.campo(t, 0, y, S("Cliente:"), o ? nome_cliente(*o) : QString(), w * 0.65);
    f.campo(t, w * 0.65 + 1, y, S("CPF/CNPJ:"), cl("CNPJCPF"), w * 0.35 - 1);
    y = f.proxima(y);
    f.campo(t, 0, y, S("Endereço:"), junta(cl("ENDERECO"), S(", "), cl("NUMERO")), w * 0.65);
    f.campo(t, w * 0.65 + 1, y, S("Bairro:"), cl("BAIRRO"), w * 0.35 - 1);
    y = f.proxima(y);
    f.campo(t, 0, y, S("Telefones:"), cl("FONE1") + S("  ") + cl("FONE2") + S("  "), w * 0.4);
    f.campo(t, w * 0.4 + 1, y, S("CEP:"), cl("CEP"), w * 0.2);
    f.campo(t, w * 0.6 + 2, y, S("Cidade:"), junta(cl("CIDADE"), S(" / "), cl("UF")), w * 0.4 - 2);
    y = f.proxima(y);
    f.campo(t, 0, y, S("Solicitante:"), junta(x("SOLICITANTE"), S(" - "), x("FONESOLICITANTE")), w * 0.65);
    f.campo(t, w * 0.65 + 1, y, S("Compl."), cl("COMPLEMENTO"), w * 0.35 - 1);
    y = f.proxima(y);
    f.campoLongo(t, 0, y, S("Motivo da Solicitação:"), S("   ") + x("DEFEITO"), w);
    t.height(f.proxima(y) + 1);

    report::Band& s = f.bloco();
    s.label({0, 1, w, 5}, S("SERVIÇOS PRESTADOS")).bold().size(9);
    // The place comes from the item's number and not from a running count, so an empty setting
    // leaves a hole and the others stay put. Items 1 to 13 go down the left half and 14 to 25 down
    // the right, where item 14 is back on the first row at 7.
    for (int k = 1; k <= 25; ++k) {
        const QString item = c.i(S("ITENS%1").arg(k));
        if (item.isEmpty())
            continue;
        const qreal cx = k <= 13 ? 0 : w / 2;
        const qreal cy = 7 + ((k <= 13 ? k : k - 13) - 1) * kLinha;
        s.box({cx, cy + 0.6, 3, 3}, 0.2);
        s.label({cx + 4.5, cy, w / 2 - 5, kLinha}, item);
    }
    // Room for the 13 rows of the longer column, however many items are configured.
    s.height(7 + 13 * kLinha + 1);
    report::Band& d = f.bloco();
    d.label({0, 1, w, 5}, S("DESCRIÇÃO DOS SERVIÇOS PRESTADOS")).bold().size(9);
    // Five ruled lines for handwriting, at 12, 18, 24, 30 and 36. The height of 38 leaves 2 under
    // the last.
    for (int i = 1; i <= 5; ++i)
        d.hline(6 + 6 * i, 0.2);
    d.height(6 + 6 * 5 + 2);
    // Six rows of empty cells to fill in by hand; a row has one cell for each of the four columns.
    f.tabela(QString(), {{S("QTDE."), 20}, {S("DESCRIÇÃO DOS EQUIPAMENTOS UTILIZADOS"), 0}, {S("MODELO"), 36}, {S("VALOR"), 28}},
             std::vector<QStringList>(6, QStringList{QString(), QString(), QString(), QString()}));
    report::Band& p = f.bloco();
    p.hline(0.5, 0.2);
    p.label({0, 1.5, w, kLinha}, c.i(S("PLANTAO"))).stretch();
    p.height(1.5 + kLinha);
    report::Band& tec = f.bloco();
    f.campo(tec, 0, 1, S("Nome do Técnico:"), x("TECNICO"), w);
    const qreal yh = f.proxima(1);
    f.campo(tec, 0, yh, S("Horário de Antendimento - Data:"), o ? data(o->ordem.value(S("DATACADASTRO"))) : QString(), w * 0.5);
    f.campo(tec, w * 0.5 + 1, yh, S("Inicio:"), x("HORAINI"), w * 0.25);
    f.campo(tec, w * 0.75 + 2, yh, S("Término:"), x("HORAFIN"), w * 0.25 - 2);
    tec.height(f.proxima(yh) + 1);
    report::Band& g = f.bloco();
    g.label({0, 1, w, kLinha}, c.i(S("GARANTIAS"))).stretch();
    g.height(1 + kLinha);
    // The signatures go in the page footer, so they stay at the foot of the page instead of
    // following the last band.
    report::Band& pf = rep.pageFooter();
    assinaturas(pf, w, 10, {S("Nome Legível:"), S("Assinatura"), S("Responsável no Local")});
    pf.height(10 + kLinha + 1);
    return f.roda();
}

// Lays out both halves on their own and stacks them on one page. Either order may be null: its
// half then stays empty, or becomes a blank form with `branco`.
report::Document duas_ordens(const Ordem* superior, const Ordem* inferior, const QString& numSuperior, const QString& numInferior,
                             const Config& c, bool semValores, const QImage& logo, bool branco)
{
    // the marks only when one order prints twice
    const bool vias = branco || (!numSuperior.isEmpty() && numSuperior == numInferior);
    // Numbers "120" and "120" mark the halves as first and second copy, while "120" and "121"
    // print unmarked. Two empty numbers count as the same order only on a blank form.
    const report::Document a = meia_folha(superior, numSuperior, c, semValores, logo, vias ? S("1ª via") : QString(), branco);
    const report::Document b = meia_folha(inferior, numInferior, c, semValores, logo, vias ? S("2ª via") : QString(), branco);
    return report::Document::stack({a, b}, {0, 297.0 / 2});
}

// Reads the attachments whose extension is one of the picture types. The list spells out lower and
// upper case, so the match does not rely on the database ignoring case.
std::vector<QVariantMap> anexos_figuras(db::Database& db, const QVariant& idordem)
{
    return db::le_linhas(db,
                         S("select * from osimagens where idordem = :id and extensao in ('.gif', '.jpg', '.jpeg', '.bmp', '.GIF',"
                           " '.JPG', '.JPEG', '.BMP') order by descricao"),
                         {{S("id"), idordem}});
}

// For order 120, image id 7 and extension ".jpg" the file is "120-7.jpg" inside `arq_oss`. No dot
// is added, since the stored extension brings its own.
QString arquivo_anexo(const QString& pasta, const QString& nordem, const QVariantMap& anexo)
{
    return pasta + S("/arq_oss/") + nordem + u'-' + anexo.value(S("IDOSIMAGENS")).toString() + anexo.value(S("EXTENSAO")).toString();
}

// The heading goes in the page header, so it repeats on the pages that follow, and each picture
// gets a band of its own.
report::Document figuras(const Ordem& o, const Config& c, const QImage& logo, const std::vector<Figura>& fotos)
{
    Folha f(S("Imagens - Ordem de Serviço"));
    const qreal w = f.w();
    report::Band& ph = f.rep().pageHeader();
    ph.height(f.cabecalho(ph, c.cabecalho(), logo, S("ORDEM DE SERVIÇO - Nº ") + o.o("NORDEM")) + 2);
    // the pictures' height of 220 layout units (screen pixels at 96 dpi)
    const qreal altura = 220 * 25.4 / 96;
    for (const Figura& x : fotos) {
        report::Band& b = f.bloco();
        // A picture that could not be read still gets its band and description, with the space
        // above left empty.
        if (!x.imagem.isNull()) {
            // The height is fixed at about 58.2 mm and the width follows the picture's
            // proportions, up to the sheet's width. An 800 x 600 picture gets 58.2 * 800 / 600 =
            // 77.6 and is centred. The lower bound of 1 keeps the division from a zero height.
            const qreal largura = std::min(w, altura * x.imagem.width() / std::max(1, x.imagem.height()));
            b.image({(w - largura) / 2, 2, largura, altura}, x.imagem).name(S("figura"));
        }
        b.label({0, altura + 3, w, kLinha}, x.descricao).bold().center().stretch();
        b.height(altura + 4 + kLinha + 2);
    }
    return f.roda();
}

report::Document comprovante_entrega(const Ordem& o, const Config& c, const QImage& logo)
{
    Folha f(S("Comprovante de Ordem de Serviço"));
    const qreal w = f.w();
    report::Band& t = f.bloco();
    qreal y = f.cabecalho(t, c.cabecalho(), logo, c.s(S("OS_MOD9_TITULO")));
    f.campo(t, 0, y, S("Nº da OS:"), o.o("NORDEM"), w / 3);
    f.campo(t, w / 3, y, S("Data de Entrada:"), data(o.ordem.value(S("DATACADASTRO"))), w / 3);
    f.campo(t, 2 * w / 3, y, S("Prazo:"), data(o.ordem.value(S("DATAPENTREGA"))), w / 3);
    y = f.proxima(y) + 1;
    t.hline(y, 0.2);
    t.height(y + 1);
    report::Band& cli = f.bloco();
    // The client block returns the row where it ended, and the description and serial go on from
    // there.
    const qreal yc = bloco_cliente(f, cli, &o, 0, true);
    f.texto(cli, 0, yc, w * 0.6, linha_descricao(o, c));
    f.texto(cli, w * 0.6 + 1, yc, w * 0.4 - 1, linha_serie(o, c, S("Nº de Série: ")));
    cli.height(f.proxima(yc) + 1);
    // The items left by the client are stored in GARANTIAANOTA, the field that `modelo06` prints
    // as accessories.
    f.caixas({{0, w / 2 - 2, S("Defeito Reclamado"), o.o("DEFEITO")},
              {w / 2 + 2, w / 2 - 2, S("Equipamentos deixados pelo cliente"), o.o("GARANTIAANOTA")}});
    if (!c.s(S("OS_TERMOS")).trimmed().isEmpty()) {
        report::Band& r = f.bloco();
        r.label({0, 3, w, kLinha}, c.s(S("OS_TERMOS"))).stretch().center().name(S("termos"));
        r.height(3 + kLinha);
    }
    return f.roda();
}

// The wording, payer and amount come ready in `r`, while the order supplies the equipment, dates,
// lines and totals. The second band has two columns: order data on the left, the repair on the
// right.
report::Document recibo(const Ordem& o, const Config& c, const Recibo& r, const QImage& logo)
{
    Folha f(S("Recibo de Ordem de Serviço"));
    report::Report& rep = f.rep();
    const qreal w = f.w();
    report::Band& t = f.bloco();
    qreal y = f.cabecalho(t, c.cabecalho(), logo, r.titulo) + 2;
    f.campo(t, 0, y, S("Recebemos de"), r.pagador, w);
    y = f.proxima(y) + 1;
    // For a zero amount the line is left out and `y` stays where it is, so the next text moves up
    // into its place.
    if (!zerado(r.quantia)) {
        f.campo(t, 0, y, S("a quantia de"), S("[ ") + dinheiro(r.quantia) + S(" ] ") + r.extenso, w).name(S("quantia"));
        y = f.proxima(y);
    }
    f.texto(t, 0, y, w, r.extenso2);
    y = f.proxima(y) + 1;
    f.texto(t, 0, y, w, r.correspondente).name(S("correspondente"));
    t.height(f.proxima(y) + 1);

    report::Band& d = f.bloco();
    f.texto(d, 0, 0, w * 0.5 - 2, linha_descricao(o, c));
    // Taken before the repair is placed on the same row: a long repair must not push the left
    // column down.
    qreal yd = f.proxima(0);
    // the repair beside the order's lines, going on under them when longer
    f.campoLongo(d, w * 0.5, 0, S("Reparos / Manutenção:"), o.o("REPARO"), w * 0.5);
    // Asked again for the same row, now that the repair is placed, to learn where the right column
    // ends.
    const qreal reparo = f.proxima(0);
    // The extra fields print here unless the setting is "N", while text models 04 and 05 print
    // them only when it is "S".
    if (c.s(S("OS_CAMPOS")) != S("N")) {
        QString extras;
        for (int k = 1; k <= 3; ++k) {
            const QString v = o.ordem.value(S("CAMPO%1").arg(k)).toString();
            if (v.isEmpty())
                continue;
            // Fields without a value are skipped along with their names. With values "A" in the
            // first and "B" in the third, the line reads name 1, ": A", four spaces, name 3, ":
            // B".
            extras += c.s(S("OS_CAMPO%1").arg(k)) + S(": ") + v + (k < 3 ? S("    ") : QString());
        }
        f.texto(d, 0, yd, w * 0.5 - 2, extras);
        yd = f.proxima(yd);
    }
    f.campo(d, 0, yd, S("Nº da OS:"), o.o("NORDEM"), w * 0.2);
    // The guarantee prints only when the order says "Sim" and the date is valid, so a leftover
    // date alone does not show one.
    const QDate garantia = o.ordem.value(S("GARANTIADATA")).toDate();
    if (o.o("GARANTIA") == S("Sim") && garantia.isValid())
        f.campo(d, w * 0.2, yd, S("Garantia Serviço:"), garantia.toString(S("dd/MM/yyyy")), w * 0.3 - 2);
    yd = f.proxima(yd);
    if (!o.o("NSERIE").isEmpty()) {
        f.texto(d, 0, yd, w * 0.5 - 2, linha_serie(o, c));
        yd = f.proxima(yd);
    }
    f.campo(d, 0, yd, S("Entrada:"), data(o.ordem.value(S("DATACADASTRO"))), w * 0.25);
    f.campo(d, w * 0.25, yd, S("Entrega:"), data(o.ordem.value(S("DATAENTREGA"))), w * 0.25 - 2);
    yd = f.proxima(yd);
    f.campo(d, 0, yd, S("Solicitante:"), o.o("SOLICITANTE"), w * 0.5 - 2);
    yd = f.proxima(yd);
    f.campo(d, 0, yd, S("Técnico Responsável:"), o.o("TECNICO"), w * 0.5 - 2);
    // The band ends under the longer column; taking the left one alone would let a long repair run
    // into the next band.
    d.height(std::max(f.proxima(yd), reparo) + 2);

    // The table, the totals and the second terms go together: an order without products or
    // services prints none of them.
    if (!o.produtos.empty() || !o.servicos.empty()) {
        std::vector<QStringList> linhas;
        // Goes over pointers to the two lists, so products come before services and neither list
        // is copied.
        for (const auto* ls : {&o.produtos, &o.servicos})
            for (const QVariantMap& l : *ls)
                linhas.push_back({l.value(S("DESCRICAO")).toString().left(85), numero(l.value(S("QTDE")), S("00")),
                                  dinheiro(l.value(S("VALOR"))), dinheiro(l.value(S("VALORTOTAL")))});
        // the rows go on over the next page when they do not fit
        f.tabela(QString(),
                 {{S("Descrição dos Produtos / Serviços"), 0}, {S("Qtde."), 14, Qt::AlignRight}, {S("Valor Unitário"), 28, Qt::AlignRight},
                  {S("Valor Total"), 28, Qt::AlignRight}},
                 linhas);
        report::Band& tt = f.bloco();
        tt.hline(0.3, 0.2);
        // the figures' place as wide as the wider
        const QString desconto = S("- ") + dinheiro(o.v("VLDESCONTO")), total = dinheiro(o.v("VLTOTAL"));
        // At least 38 wide, more when either figure needs it. Both labels use the same width and
        // end at the margin, so the figures stay aligned.
        const qreal vw = std::max<qreal>({38, folha::largura_texto(desconto, false) * 1.02 + 0.5, folha::largura_texto(total) * 1.02 + 0.5});
        tt.label({w - vw - 52, 1, 50, kLinha}, S("Desconto:")).bold().right();
        tt.label({w - vw, 1, vw, kLinha}, desconto).right().name(S("desconto"));
        tt.label({w - vw - 52, 1 + kLinha, 50, kLinha}, S("Valor Total:")).bold().right();
        tt.label({w - vw, 1 + kLinha, vw, kLinha}, total).bold().right().name(S("total"));
        tt.height(2 + 2 * kLinha);
        if (!c.s(S("OS_TERMOS2")).trimmed().isEmpty()) {
            report::Band& r2 = f.bloco();
            r2.label({0, 2, w, kLinha}, c.s(S("OS_TERMOS2"))).stretch().name(S("termos"));
            r2.height(2 + kLinha);
        }
    }
    report::Band& pf = rep.pageFooter();
    pf.label({0, 0, w, kLinha}, S("E para clareza firmamos o presente."));
    f.texto(pf, 0, kLinha + 1, w, r.cidade + S(", ") + r.dia + S(" de ") + r.mes + S(" de ") + r.ano, Qt::AlignRight).name(S("fecho"));
    // a longer place pushes the signature down
    const qreal ya = f.proxima(kLinha + 1) - 2 * kLinha - 1;
    // When the closing takes one line, `ya` is 0 and the signature line lies at 3 * kLinha + 6.
    // Further lines add their height to `ya`, which moves the line, the issuer and the footer's
    // height together.
    pf.line({w - 80, ya + 3 * kLinha + 6}, {w, ya + 3 * kLinha + 6}, 0.2);
    f.texto(pf, w - 80, ya + 3 * kLinha + 6.5, 80, r.emitente, Qt::AlignHCenter).name(S("emitente"));
    pf.height(f.proxima(ya + 3 * kLinha + 6.5) + 3.5);
    return f.roda();
}

} // namespace osimp

#undef S
