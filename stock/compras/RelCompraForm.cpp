#include "stock/compras/RelCompraForm.h"

#include "core/DM.h"
#include "core/config.h"
#include "platform/report/PreviewDialog.h"
#include "platform/ui/Messages.h"

#include <QFile>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }
const QString kDinheiro = QStringLiteral("R$ #,##0.00");

QString texto(const QVariantMap& m, const char* coluna) { return m.value(QString::fromLatin1(coluna)).toString(); }

} // namespace

QString TRelCompraForm::mascara_unitario(int casas)
{
    switch (casas) {
    case 1: return S("R$ #,#0.0");
    case 3: return S("R$ #,###0.000");
    case 4: return S("R$ #,####0.0000");
    case 5: return S("R$ #,#####0.00000");
    case 6: return S("R$ #,######0.000000");
    default: return kDinheiro;
    }
}

TRelCompraForm::TRelCompraForm(const compras::Impressao& d, const Opcoes& o) : dados_(d)
{
    setName(S("Impressão de Compra"));
    setMargins(10, 10, 10, 10);
    const qreal w = contentWidth();
    const QVariantMap& c = d.compra;
    const QVariantMap& f = d.fornecedor;

    auto& t = title();
    qreal y = 0;
    if (!o.timbrado.isNull()) {
        t.image({0, 0, w, 30}, o.timbrado);
        y = 32;
    } else {
        qreal x = 0;
        if (!o.logo.isNull()) {
            t.image({0, 0, 40, 24}, o.logo).name(S("logo"));
            x = 42;
        }
        for (int i = 0; i < 4; ++i) {
            auto& l = t.label({x, 5.0 * i, w - x, 5}, o.cabecalho.value(i)).name(S("CAB%1").arg(i + 1));
            if (i == 0)
                l.bold().size(11);
        }
        y = 26;
    }
    t.label({0, y, w, 8}, S("PEDIDO DE COMPRA")).center().bold().size(13).name(S("titulo"));
    y += 10;
    QString fornecedor = texto(c, "FORNECEDOR");
    if (!texto(f, "FANTASIA").isEmpty())
        fornecedor += S(" / ") + texto(f, "FANTASIA");
    QString cidade = texto(f, "CIDADE");
    if (!texto(f, "UF").isEmpty())
        cidade += S(" / ") + texto(f, "UF");
    QString fones = texto(f, "FONE1");
    if (!texto(f, "FONE2").isEmpty())
        fones += (fones.isEmpty() ? QString() : S("  ")) + texto(f, "FONE2");
    const std::vector<std::pair<QString, QString>> bloco = {
        {S("Fornecedor:"), fornecedor},
        {S("Data:"), c.value(S("DATAPEDIDO")).toDate().toString(S("dd/MM/yyyy"))},
        {S("Nº do Pedido:"), texto(c, "NCOMPRA")},
        {S("Comprador:"), texto(c, "COMPRADOR")},
        {S("Transportadora:"), texto(c, "TRANSPORTADORA")},
        {S("CNPJ / CPF:"), texto(f, "CNPJCPF")},
        {S("Insc. Estadual:"), texto(f, "IE")},
        {S("Endereço:"), texto(f, "ENDERECO")},
        {S("Bairro:"), texto(f, "BAIRRO")},
        {S("Cidade:"), cidade},
        {S("CEP:"), texto(f, "CEP")},
        {S("Telefone:"), fones},
        {S("E-mail:"), texto(f, "EMAIL1")}};
    t.box({0, y, w, 6.0 * ((bloco.size() + 1) / 2) + 2}, 0.2);
    for (size_t i = 0; i < bloco.size(); ++i) {
        const qreal x = (i % 2) ? w / 2 : 2;
        const qreal yy = y + 1 + 6.0 * qreal(i / 2);
        t.label({x, yy, 28, 6}, bloco[i].first).bold();
        t.label({x + 28, yy, w / 2 - 32, 6}, bloco[i].second).wrap();
    }
    y += 6.0 * ((bloco.size() + 1) / 2) + 4;
    t.label({0, y, w, 6}, S("ITENS")).bold().size(10);
    t.height(y + 7);

    const QString unit = mascara_unitario(o.casas);
    column(S("Código Forn."), S("CODFORNE"), 25);
    column(S("Código"), S("NPROD"), 20);
    column(S("Descrição dos Produtos"), S("DESCRICAO"), w - 25 - 20 - 12 - 18 - 28 - 28 - 6 * 1.5).caption.bold();
    column(S("UN"), S("UN"), 12);
    column(S("Qtde."), S("QTDE"), 18, S("#,##0.###")).field.right();
    column(S("Unitário"), S("VALORPROD"), 28, unit).field.right().name(S("unitario"));
    column(S("Valor Total"), S("VALORTOTAL"), 28, kDinheiro).field.right();
    columnHeader().hline(5.5);

    auto& s = summary();
    const auto valor = [&](const char* col) { return c.value(QString::fromLatin1(col)).toDouble(); };
    qreal ys = 2;
    s.hline(0);
    const std::vector<std::pair<QString, double>> totais = {{S("Total dos Produtos:"), valor("VLPROD")},
                                                            {S("Frete / Deslocamento:"), valor("VLFRETE")},
                                                            {S("Desconto:"), valor("DESCONTO")},
                                                            {S("Valor Total:"), valor("VLTOTAL")}};
    for (const auto& [rotulo, v] : totais) {
        s.label({w - 90, ys, 55, 6}, rotulo).right().bold();
        s.field({w - 33, ys, 33, 6}, [v](const report::Row&) { return v; }, kDinheiro).right();
        ys += 6;
    }
    ys += 3;
    const QString obs = texto(c, "OBS");
    s.label({0, ys, w, 6}, obs.isEmpty() ? QString() : S("Observações Finais")).bold();
    ys += 6;
    s.label({0, ys, w, 6}, obs).stretch();
    ys += 24;
    s.line({w / 2 - 45, ys}, {w / 2 + 45, ys});
    s.label({w / 2 - 45, ys + 1, 90, 6}, S("Assinatura do Responsável")).center();
    pageFooter().pageNumber({0, 0, w, 5}).right().size(7);
}

report::Document TRelCompraForm::gera() const
{
    const QStringList cols = {S("CODFORNE"), S("NPROD"), S("DESCRICAO"), S("UN"), S("QTDE"), S("VALORPROD"), S("VALORTOTAL")};
    std::vector<QVariantList> linhas;
    for (const QVariantMap& i : dados_.itens) {
        QVariantList l;
        for (const QString& c : cols)
            l << i.value(c);
        linhas.push_back(l);
    }
    return run(cols, std::move(linhas));
}

TRelCompraForm::Opcoes opcoes_relatorio_compra()
{
    TRelCompraForm::Opcoes o;
    o.cabecalho = config::cabecalho();
    o.casas = config::casas_decimais_produto();
    const auto cfg = [](const char* col) {
        return DM->ConfigQuery.isOpen() ? DM->ConfigQuery.value(QString::fromLatin1(col)).toString() : QString();
    };
    if (cfg("TIMB_COMPRA") == S("S") && QFile::exists(cfg("TIMBRADO")))
        o.timbrado.load(cfg("TIMBRADO"));
    else if (!cfg("LOGOREL").isEmpty() && QFile::exists(cfg("LOGOREL")))
        o.logo.load(cfg("LOGOREL"));
    return o;
}

void mostra_relatorio_compra(const QVariant& idcompra, QWidget* parent)
{
    const auto d = compras::dados_impressao(DM->Database, idcompra);
    if (!d) {
        ui::mensagem(S("Registro não localizado!"), S("ERRO"), ui::Icon::Error);
        return;
    }
    const TRelCompraForm r(*d, opcoes_relatorio_compra());
    report::preview(r.gera(), parent);
}

bool pdf_relatorio_compra(const QVariant& idcompra, const QString& arquivo)
{
    const auto d = compras::dados_impressao(DM->Database, idcompra);
    if (!d)
        return false;
    const TRelCompraForm r(*d, opcoes_relatorio_compra());
    return r.gera().savePdf(arquivo);
}
