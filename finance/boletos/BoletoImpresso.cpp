/*
 * Builds the printable document of one or more bank slips in one of three page models.
 * imprime_boletos turns each slip into a row of text values, then lays out one shared detail band
 * from the part functions, each of which draws from a given height and returns the height where
 * the next part may start. The bars differ from slip to slip and are drawn as fixed boxes, so each
 * slip gets an extra band that prints only for its own row, matched by the INDICE column.
 * barras_i25 supplies those bars, using the zint library.
 */
#include "finance/boletos/BoletoImpresso.h"

#include "platform/report/Report.h"

#include <QLocale>
#include <zint.h>

namespace boletos {

// The order matters: modelo_boleto translates positions in this list into models, so a text moved
// or inserted here must be matched there.
const QStringList& modelos_boleto()
{
    static const QStringList m{QStringLiteral("Folha Inteira (c/ comp. entrega)"), QStringLiteral("Folha Inteira (c/ demonstrativo)"),
                               QStringLiteral("Meia Folha")};
    return m;
}

// A text that isn't in the list gives index -1 and falls to the same model as index 0, the one
// with the delivery receipt. An unknown or blank choice therefore still prints.
ModeloBoleto modelo_boleto(const QString& texto)
{
    const qsizetype i = modelos_boleto().indexOf(texto);
    return i == 1 ? ModeloBoleto::Demonstrativo : i == 2 ? ModeloBoleto::MeiaFolha : ModeloBoleto::ComprovanteEntrega;
}

// Returns the black bars of an Interleaved 2 of 5 code as rectangles that start at (0, 0) and fill
// exactly largura by altura. The caller only has to move them into place. Throws boleto::Erro when
// the library can't allocate, encode or draw the symbol.
std::vector<QRectF> barras_i25(const QString& codigo, qreal largura, qreal altura)
{
    std::vector<QRectF> r;
    zint_symbol* s = ZBarcode_Create();
    if (!s)
        throw boleto::Erro(QStringLiteral("Sem memória para o código de barras."));
    s->symbology = BARCODE_C25INTER;
    s->option_2 = 0; // the bank's code carries its own digit
    s->show_hrt = 0;
    // Only a working height for the library: the scaling below stretches the bars to altura
    // whatever this is.
    s->height = 50;
    const QByteArray d = codigo.toLatin1();
    int e = ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(d.constData()), int(d.size()));
    // Codes below ZINT_ERROR are success or warnings, so a warning doesn't stop the slip. The
    // result is overwritten by the drawing step, and the single test below covers a failure of
    // either.
    if (e < ZINT_ERROR)
        e = ZBarcode_Buffer_Vector(s, 0);
    if (e >= ZINT_ERROR || !s->vector || s->vector->width <= 0) {
        // The message lives inside the symbol, so it is copied before ZBarcode_Delete frees it.
        // The symbol has to be freed here because the throw skips the release at the end.
        const QString msg = QString::fromLatin1(s->errtxt);
        ZBarcode_Delete(s);
        throw boleto::Erro(QStringLiteral("Código de barras não gerado: %1").arg(msg));
    }
    // Finds the box that encloses all the bars. The extreme starting values make the first
    // rectangle replace all four limits.
    qreal minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (zint_vector_rect* v = s->vector->rectangles; v; v = v->next) {
        minX = std::min<qreal>(minX, v->x);
        maxX = std::max<qreal>(maxX, v->x + v->width);
        minY = std::min<qreal>(minY, v->y);
        maxY = std::max<qreal>(maxY, v->y + v->height);
    }
    // Scales each axis on its own. If the bars span 10 to 210 and largura is 100, kx is 0.5, and a
    // bar at 30 with width 4 lands at 10 with width 2. Subtracting minX also drops any margin the
    // library left before the first bar.
    const qreal kx = largura / (maxX - minX), ky = altura / (maxY - minY);
    for (zint_vector_rect* v = s->vector->rectangles; v; v = v->next)
        r.emplace_back((v->x - minX) * kx, (v->y - minY) * ky, v->width * kx, v->height * ky);
    ZBarcode_Delete(s);
    return r;
}

namespace {

const QLocale kBrImpresso(QLocale::Portuguese, QLocale::Brazil);
// An invalid date prints as blank.
QString data(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QString reais(money::Centavos c) { return kBrImpresso.toString(c.reais(), 'f', 2); }

// The values pushed in imprime_boletos must follow this order one for one, since nothing else ties
// a value to its column. INDICE isn't listed because it is appended to both the names and the rows
// just before the report runs.
const QStringList kColunas{"BANCO",     "LINHA",     "LOCAL",      "CEDENTE",   "AGENCIA",  "VENCTO",      "DATADOC",
                           "NDOC",      "ESPECIE",   "ACEITE",     "DATAPROC",  "NOSSO",    "CARTEIRA",    "VALOR",
                           "INSTRUCAO", "SACADO",    "SACADO_END", "SACADO_CID", "AVALISTA", "DEMONSTRATIVO", "NOMEBANCO"};

// A labelled cell: thin box, small caption at the top, the value under it.
void celula(report::Band& b, qreal x, qreal y, qreal w, qreal h, const QString& rotulo, const QString& coluna,
            bool direita = false, bool negrito = false)
{
    // In the usual cell of height 8 the caption takes the top 3 and the value gets the remaining
    // 4.7. The inset of 0.8 on each side keeps the text off the border.
    b.box(QRectF(x, y, w, h), 0.15);
    b.label(QRectF(x + 0.8, y + 0.3, w - 1.6, 2.8), rotulo).size(5.5);
    auto& f = b.field(QRectF(x + 0.8, y + 3, w - 1.6, h - 3.3), coluna).size(8).bold(negrito);
    if (direita)
        f.right();
}

// The bank's header line of a part: name, code, and the right-hand text.
void cabecalho(report::Band& b, qreal y, const QString& direita, bool linha)
{
    b.field(QRectF(0, y, 48, 7), QStringLiteral("NOMEBANCO")).size(11).bold();
    b.box(QRectF(48, y + 0.5, 0.4, 6.5), 0, Qt::black);
    b.field(QRectF(49, y, 20, 7), QStringLiteral("BANCO")).size(13).bold().center();
    b.box(QRectF(69, y + 0.5, 0.4, 6.5), 0, Qt::black);
    // The clearing slip shows the typeable line, which changes with each row and so is a field.
    // The other parts show a fixed title, and direita is used only for them.
    if (linha)
        b.field(QRectF(70, y, 120, 7), QStringLiteral("LINHA")).size(9).bold().right();
    else
        b.label(QRectF(70, y, 120, 7), direita).size(10).bold().right();
    b.box(QRectF(0, y + 7, 190, 0.4), 0, Qt::black);
}

// The caption is drawn above the line, from y - 3.2, so the part before must leave about 3 free at
// its foot.
void corte(report::Band& b, qreal y, const QString& texto)
{
    // Dashes of 1.5 every 3, drawn as thin filled boxes.
    for (qreal x = 0; x < 190; x += 3)
        b.box(QRectF(x, y, 1.5, 0.2), 0, Qt::black);
    b.label(QRectF(110, y - 3.2, 80, 3), texto).size(5.5).right();
}

// The payer's stub: who pays what, to whom, when.
qreal recibo_sacado(report::Band& b, qreal y, bool demonstrativo)
{
    cabecalho(b, y, QStringLiteral("Recibo do Sacado"), false);
    y += 8;
    celula(b, 0, y, 110, 8, QStringLiteral("Cedente"), QStringLiteral("CEDENTE"));
    celula(b, 110, y, 40, 8, QStringLiteral("Agência/Código do Cedente"), QStringLiteral("AGENCIA"));
    celula(b, 150, y, 40, 8, QStringLiteral("Vencimento"), QStringLiteral("VENCTO"), true, true);
    y += 8;
    celula(b, 0, y, 110, 8, QStringLiteral("Sacado"), QStringLiteral("SACADO"));
    celula(b, 110, y, 40, 8, QStringLiteral("Nosso Número"), QStringLiteral("NOSSO"), true);
    celula(b, 150, y, 40, 8, QStringLiteral("(=) Valor do Documento"), QStringLiteral("VALOR"), true, true);
    y += 8;
    celula(b, 0, y, 50, 8, QStringLiteral("Nº do Documento"), QStringLiteral("NDOC"));
    celula(b, 50, y, 30, 8, QStringLiteral("Data do Documento"), QStringLiteral("DATADOC"));
    celula(b, 80, y, 110, 8, QStringLiteral("Sacador/Avalista"), QStringLiteral("AVALISTA"));
    y += 8;
    // The box adds 60, so the stub takes 98 with it and 38 without it, counting the 6 left at the
    // end for the authentication caption.
    if (demonstrativo) {
        b.box(QRectF(0, y, 190, 60), 0.15);
        b.label(QRectF(0.8, y + 0.3, 60, 2.8), QStringLiteral("Demonstrativo")).size(5.5);
        b.field(QRectF(0.8, y + 3.5, 188, 56), QStringLiteral("DEMONSTRATIVO")).size(8).wrap().align(Qt::AlignLeft | Qt::AlignTop);
        y += 60;
    }
    b.label(QRectF(120, y + 0.5, 70, 3), QStringLiteral("Autenticação Mecânica")).size(5.5).right();
    return y + 6;
}

// The clearing slip without its bar code (the row's own band draws it).
qreal ficha(report::Band& b, qreal y)
{
    // The parts of this slip add up to 98: 8 of header, four rows of 8, the block of 40 and the
    // payer's box of 18. imprime_boletos relies on the returned height to size the band of the
    // bars.
    cabecalho(b, y, {}, true);
    y += 8;
    celula(b, 0, y, 140, 8, QStringLiteral("Local de Pagamento"), QStringLiteral("LOCAL"));
    celula(b, 140, y, 50, 8, QStringLiteral("Vencimento"), QStringLiteral("VENCTO"), true, true);
    y += 8;
    celula(b, 0, y, 140, 8, QStringLiteral("Cedente"), QStringLiteral("CEDENTE"));
    celula(b, 140, y, 50, 8, QStringLiteral("Agência/Código do Cedente"), QStringLiteral("AGENCIA"), true);
    y += 8;
    celula(b, 0, y, 28, 8, QStringLiteral("Data do Documento"), QStringLiteral("DATADOC"));
    celula(b, 28, y, 40, 8, QStringLiteral("Nº do Documento"), QStringLiteral("NDOC"));
    celula(b, 68, y, 20, 8, QStringLiteral("Espécie Doc."), QStringLiteral("ESPECIE"));
    celula(b, 88, y, 16, 8, QStringLiteral("Aceite"), QStringLiteral("ACEITE"));
    celula(b, 104, y, 36, 8, QStringLiteral("Data Processamento"), QStringLiteral("DATAPROC"));
    celula(b, 140, y, 50, 8, QStringLiteral("Nosso Número"), QStringLiteral("NOSSO"), true);
    y += 8;
    // "Uso do Banco", "Quantidade" and "Valor" in this row are boxes with a caption and no column,
    // so they print empty.
    b.box(QRectF(0, y, 28, 8), 0.15);
    b.label(QRectF(0.8, y + 0.3, 26, 2.8), QStringLiteral("Uso do Banco")).size(5.5);
    celula(b, 28, y, 20, 8, QStringLiteral("Carteira"), QStringLiteral("CARTEIRA"));
    b.box(QRectF(48, y, 20, 8), 0.15);
    b.label(QRectF(48.8, y + 0.3, 18, 2.8), QStringLiteral("Espécie")).size(5.5);
    b.label(QRectF(48.8, y + 3, 18, 4.7), QStringLiteral("R$")).size(8);
    b.box(QRectF(68, y, 36, 8), 0.15);
    b.label(QRectF(68.8, y + 0.3, 34, 2.8), QStringLiteral("Quantidade")).size(5.5);
    b.box(QRectF(104, y, 36, 8), 0.15);
    b.label(QRectF(104.8, y + 0.3, 34, 2.8), QStringLiteral("Valor")).size(5.5);
    celula(b, 140, y, 50, 8, QStringLiteral("(=) Valor do Documento"), QStringLiteral("VALOR"), true, true);
    y += 8;
    b.box(QRectF(0, y, 140, 40), 0.15);
    b.label(QRectF(0.8, y + 0.3, 138, 2.8), QStringLiteral("Instruções (Texto de responsabilidade do cedente)")).size(5.5);
    b.field(QRectF(0.8, y + 3.5, 138, 36), QStringLiteral("INSTRUCAO")).size(8).wrap().align(Qt::AlignLeft | Qt::AlignTop);
    const char* lados[] = {"(-) Desconto/Abatimento", "(-) Outras Deduções", "(+) Mora/Multa", "(+) Outros Acréscimos",
                           "(=) Valor Cobrado"};
    // Five boxes of 8 make the same 40 as the instructions box on their left. Changing one side
    // means changing the other, and the y += 40 after it.
    for (int i = 0; i < 5; ++i) {
        b.box(QRectF(140, y + i * 8, 50, 8), 0.15);
        b.label(QRectF(140.8, y + i * 8 + 0.3, 48, 2.8), QString::fromUtf8(lados[i])).size(5.5);
    }
    y += 40;
    b.box(QRectF(0, y, 190, 18), 0.15);
    b.label(QRectF(0.8, y + 0.3, 20, 2.8), QStringLiteral("Sacado")).size(5.5);
    // name, address and city, each from its own line, over the room of the three: a long one
    // takes a second line instead of a smaller size
    b.field(QRectF(12, y + 0.5, 176, 12),
            [](const report::Row& r) {
                return QStringList{r.value(QStringLiteral("SACADO")).toString(), r.value(QStringLiteral("SACADO_END")).toString(),
                                   r.value(QStringLiteral("SACADO_CID")).toString()}
                    .join(u'\n');
            })
        .size(8)
        .wrap()
        .align(Qt::AlignLeft | Qt::AlignTop);
    b.label(QRectF(0.8, y + 12.8, 25, 3), QStringLiteral("Sacador/Avalista")).size(5.5);
    b.field(QRectF(26, y + 12.6, 162, 5), QStringLiteral("AVALISTA")).size(7);
    return y + 18;
}

// What the delivery receipt asks the payer to sign.
qreal comprovante(report::Band& b, qreal y)
{
    cabecalho(b, y, QStringLiteral("Comprovante de Entrega"), false);
    y += 8;
    celula(b, 0, y, 110, 8, QStringLiteral("Cedente"), QStringLiteral("CEDENTE"));
    celula(b, 110, y, 40, 8, QStringLiteral("Nosso Número"), QStringLiteral("NOSSO"), true);
    celula(b, 150, y, 40, 8, QStringLiteral("Vencimento"), QStringLiteral("VENCTO"), true, true);
    y += 8;
    celula(b, 0, y, 110, 8, QStringLiteral("Sacado"), QStringLiteral("SACADO"));
    celula(b, 110, y, 40, 8, QStringLiteral("Nº do Documento"), QStringLiteral("NDOC"));
    celula(b, 150, y, 40, 8, QStringLiteral("(=) Valor do Documento"), QStringLiteral("VALOR"), true, true);
    y += 8;
    b.box(QRectF(0, y, 190, 12), 0.15);
    b.label(QRectF(0.8, y + 0.5, 110, 3), QStringLiteral("Recebi(emos) o bloqueto/título com as características acima.")).size(6.5);
    b.label(QRectF(0.8, y + 7, 40, 4), QStringLiteral("Data: ____/____/______")).size(7);
    b.label(QRectF(60, y + 7, 120, 4), QStringLiteral("Assinatura: ____________________________________________")).size(7);
    // The signature box ends at 12; the extra 3 is room for the caption of the cut line that
    // follows.
    return y + 15;
}

// Gives for example "Rua A, 10 - Centro". The number and the district bring their own separators,
// so a missing one leaves no stray comma or dash after the street.
QString endereco(const boleto::Pessoa& p)
{
    QString e = p.logradouro.trimmed();
    if (!p.numero.trimmed().isEmpty())
        e += QStringLiteral(", ") + p.numero.trimmed();
    if (!p.bairro.trimmed().isEmpty())
        e += QStringLiteral(" - ") + p.bairro.trimmed();
    return e;
}

// "CEP - Cidade / UF", without the parts the payer lacks
QString cidade_sacado(const boleto::Pessoa& p)
{
    QString c = p.cidade.trimmed();
    if (!p.uf.trimmed().isEmpty())
        c = c.isEmpty() ? p.uf.trimmed() : c + QStringLiteral(" / ") + p.uf.trimmed();
    if (p.cep.trimmed().isEmpty())
        return c;
    return c.isEmpty() ? p.cep.trimmed() : p.cep.trimmed() + QStringLiteral(" - ") + c;
}

// The length alone decides: 14 characters are cut as a CNPJ, "12345678000195" becoming "CNPJ:
// 12.345.678/0001-95", and 11 as a CPF. Any other length is returned as it came and without a
// label, so the grouping relies on the caller passing bare digits.
QString documento(const QString& d)
{
    if (d.size() == 14)
        return QStringLiteral("CNPJ: %1.%2.%3/%4-%5").arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
    if (d.size() == 11)
        return QStringLiteral("CPF: %1.%2.%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
    return d;
}

// "CNPJ: ... - Name", the name alone when there is no document: the document first, so that a
// name too long for its box loses its end and never the document
QString com_documento(const QString& nome, const QString& doc)
{
    return doc.trimmed().isEmpty() ? nome : doc + QStringLiteral(" - ") + nome;
}

} // namespace

report::Document imprime_boletos(const ContaBoleto& conta, const std::vector<BoletoMontado>& boletos, ModeloBoleto modelo,
                                 const QDateTime& agora)
{
    // One account for all: its address is repeated once per slip, so both overloads share the same
    // layout code.
    return imprime_boletos(std::vector<const ContaBoleto*>(boletos.size(), &conta), boletos, modelo, agora);
}

// contas runs parallel to boletos, the account at i belonging to the slip at i, so slips of
// different accounts and banks can share a document. A shorter contas makes at() throw, and a null
// pointer in it isn't checked.
report::Document imprime_boletos(const std::vector<const ContaBoleto*>& contas, const std::vector<BoletoMontado>& boletos,
                                 ModeloBoleto modelo, const QDateTime& agora)
{
    std::vector<QVariantList> linhas;
    for (size_t i = 0; i < boletos.size(); ++i) {
        const ContaBoleto& conta = *contas.at(i);
        const boleto::Banco& b = conta.regras();
        const BoletoMontado& m = boletos[i];
        const boleto::TituloRemessa& t = m.titulo;
        QStringList instr = m.linha.instrucao.split(QLatin1Char('\n'));
        // The fine is prepended after the daily interest and so ends up above it. The printed
        // order is fine, interest, the slip's own text, protest date. A rate or amount of zero
        // adds no line.
        if (t.moraDiaria.valor() > 0)
            instr.prepend(QStringLiteral("Após o vencimento cobrar mora diária de R$ %1").arg(reais(t.moraDiaria)));
        // The fine is held in hundredths of a percent: 200 prints as 2,00%.
        if (t.multaCentesimos > 0)
            instr.prepend(QStringLiteral("Após o vencimento cobrar multa de %1%").arg(kBrImpresso.toString(t.multaCentesimos / 100.0, 'f', 2)));
        if (m.dataProtesto.isValid())
            instr.append(QStringLiteral("Protestar em %1").arg(data(m.dataProtesto)));
        const QString avalista = t.avalista.nome.trimmed().isEmpty()
                                     ? QString()
                                     : com_documento(t.avalista.nome, documento(t.avalista.cnpjcpf));
        // Exactly one row is pushed per slip, none skipped, so position i means the same slip in
        // linhas and in boletos. The INDICE match below depends on that.
        linhas.push_back({b.codigo() + QLatin1Char('-') + b.digito(), boleto::formata_linha(m.composicao.linhaDigitavel),
                          m.localPagamento, com_documento(conta.cedente.nome, documento(boleto::digitos(conta.cedente.cnpjcpf))),
                          b.agenciaCodigo(conta.cedente), data(t.vencimento), data(t.emissao), t.numeroDocumento, t.especie,
                          t.aceite ? QStringLiteral("S") : QStringLiteral("N"), data(agora.date()),
                          m.composicao.campoNossoNumero, conta.cedente.carteira, reais(t.valor), instr.join(QLatin1Char('\n')).trimmed(),
                          com_documento(t.sacado.nome, documento(t.sacado.cnpjcpf)), endereco(t.sacado),
                          cidade_sacado(t.sacado), avalista,
                          m.linha.demonstrativo, b.nome()});
    }

    report::Report r;
    r.setName(QStringLiteral("Boletos"));
    // a bank slip stays readable: no value smaller than its captions
    r.setMinimumSize(5.5);
    r.setMargins(10, 10, 10, 10);
    report::Band& slip = r.detail();
    qreal y = 0;
    // y runs through the parts. With the delivery receipt it goes to 39, then 80 after the stub,
    // and the clearing slip ends at 183. With the demonstrative it goes to 98 and ends at 201. The
    // half page has no upper part and ends at 103.
    if (modelo == ModeloBoleto::ComprovanteEntrega) {
        y = comprovante(slip, y);
        corte(slip, y, QStringLiteral("Corte na linha pontilhada"));
        y = recibo_sacado(slip, y + 3, false);
    } else if (modelo == ModeloBoleto::Demonstrativo) {
        y = recibo_sacado(slip, y, true);
    } else {
        slip.label(QRectF(0, 0, 190, 3), QString()).size(1);
    }
    corte(slip, y + 2, QStringLiteral("Corte na linha pontilhada"));
    y = ficha(slip, y + 5);
    // each slip's bars in a band of its own, printed under its slip only
    const qreal altura = modelo == ModeloBoleto::MeiaFolha ? 136 : 275;
    slip.height(y);
    for (size_t i = 0; i < boletos.size(); ++i) {
        report::Band& barras = r.addDetail();
        const int indice = int(i);
        // Every one of these bands is tried for every row, and the test lets through only the one
        // of the same index. The index is captured by value because the bands are evaluated in
        // r.run, after this loop has ended.
        barras.printIf([indice](const report::Row& row) { return row.value(QStringLiteral("INDICE")).toInt() == indice; });
        for (const QRectF& q : barras_i25(boletos[i].composicao.codigoBarras))
            barras.box(q.translated(0, 2), 0, Qt::black);
        barras.label(QRectF(120, 2, 70, 3), QStringLiteral("Autenticação Mecânica - Ficha de Compensação")).size(5.5).right();
        // Fills what the slip left of its height: 275 - 183 gives 92 with the delivery receipt,
        // and 136 - 103 gives 33 on the half page. The floor of 18 keeps the band from shrinking
        // further if the parts above grow.
        barras.height(std::max<qreal>(altura - y, 18));
    }
    QStringList colunas = kColunas;
    // The name goes last in the columns and the number last in each row, which keeps the two
    // aligned. Without it no band of bars could find its slip.
    colunas << QStringLiteral("INDICE");
    for (size_t i = 0; i < linhas.size(); ++i)
        linhas[i] << int(i);
    return r.run(colunas, linhas);
}

} // namespace boletos
