#include "reports/comissao/RelComissaoForm.h"

#include "platform/report/Format.h"

namespace {

QString SR(const char* s) { return QString::fromUtf8(s); }

const QString moeda = QStringLiteral("R$ #,##0.00");
const QString taxa = QStringLiteral("#,##0.00 %");
const QString data = QStringLiteral("dd/mm/yyyy");

TRelBaseForm::Opcoes opcoes(bool paisagem, const char* titulo, const char* empresa)
{
    TRelBaseForm::Opcoes o;
    o.paisagem = paisagem;
    o.nomeTitulo = QString::fromLatin1(titulo);
    o.nomeEmpresa = QString::fromLatin1(empresa);
    return o;
}

// The rows' colours go on from one run to the next while the program runs.
bool zebraComissao = false;
bool zebraOrcamento = false;
bool zebraOS = false;

report::Value data_hora(const char* dataCol, const char* horaCol)
{
    return [dataCol, horaCol](const report::Row& r) {
        const QString d = report::formatValue(r.value(QString::fromLatin1(dataCol)), data);
        const QString h = r.value(QString::fromLatin1(horaCol)).toString();
        return QVariant(h.isEmpty() ? d : d + SR(" - ") + h);
    };
}

} // namespace

TRelComissaoLayout::TRelComissaoLayout(const Opcoes& o, const QString& nomeFiltro, const CabecalhoRel& c)
    : TRelBaseForm(o, c), nomeFiltro_(nomeFiltro)
{
    QFont fonte = font();
    fonte.setPointSizeF(7.5);
    setFont(fonte);
    title().label({0, 27, 0, 0}, QString()).center().name(nomeFiltro);
    title().height(32);
    setColumnGap(1.5);
}

void TRelComissaoLayout::setFiltro(const QString& texto) { item(nomeFiltro_).text(texto); }

void TRelComissaoLayout::setTotais(const QMap<QString, QString>& totais)
{
    for (auto it = totais.cbegin(); it != totais.cend(); ++it)
        item(it.key()).text(it.value());
}

TRelBaseForm::Column TRelComissaoLayout::col(const QString& titulo, const QString& campo, qreal largura, const QString& mascara,
                                             const QString& total)
{
    return poe(coluna(titulo, campo, largura, mascara), largura, mascara, total);
}

TRelBaseForm::Column TRelComissaoLayout::col(const QString& titulo, report::Value valor, qreal largura, const QString& mascara,
                                             const QString& total)
{
    return poe(coluna(titulo, std::move(valor), largura, mascara), largura, mascara, total);
}

TRelBaseForm::Column TRelComissaoLayout::poe(Column c, qreal largura, const QString& mascara, const QString& total)
{
    const bool numero = !mascara.isEmpty() && mascara != data;
    if (numero) {
        c.field.right();
        c.caption.right();
    }
    if (!total.isEmpty())
        rodape().label({x_, yTotais, largura, 0}, QString()).right().bold().mask(mascara).name(total);
    x_ += largura + 1.5;
    return c;
}

void TRelComissaoLayout::assinatura()
{
    rodape().label({0, yTotais + 9, contentWidth(), 0},
                   SR("Eu, _________________________ afirmo que recebi os valores acima descritos nesse período."))
        .name(SR("qrl_assinatura"));
    rodape().height(yTotais + 16);
}

TRelComissaoForm::TRelComissaoForm(Pagina p, const CabecalhoRel& c)
    : TRelComissaoLayout(
          p == Pagina::Pedido        ? opcoes(true, "QRTitRep1", "qrl_empresa")
          : p == Pagina::Recebimento ? opcoes(true, "QRTitRep2", "qrl_empresa2")
          : p == Pagina::Itens       ? opcoes(false, "QRTitRep3", "qrl_empresa3")
                                     : opcoes(false, "QRTitRep4", "qrl_empresa4"),
          p == Pagina::Pedido ? SR("QRLabel10") : p == Pagina::Recebimento ? SR("QRLabel18") : p == Pagina::Itens ? SR("QRLabel30") : SR("QRLabel38"),
          c)
{
    setName(SR("Relatório de Comissão"));
    setTitulo(SR("RELATÓRIO DE COMISSÃO"));
    detail().alternate(QColor(0xc0, 0xc0, 0xc0), Qt::white, &zebraComissao);
    switch (p) {
    case Pagina::Pedido:
        col(SR("EMP"), SR("EMPRESA"), 10);
        col(SR("Nº PEDIDO"), SR("NVENDA"), 20);
        col(SR("DATA - HORA DA VENDA"), data_hora("DATAVENDA", "HORAVENDA"), 40);
        col(SR("COD CLI"), SR("IDCLIENTE"), 16);
        col(SR("CLIENTE"), SR("NOMECLI"), 61);
        col(SR("STATUS"), SR("STATUS"), 20);
        col(SR("VL. PRODUTOS"), SR("TOTALPROD"), 25, moeda, SR("qrl_total_venda"));
        col(SR("COMISSÃO"), SR("VLCOMI"), 22, moeda, SR("qrl_total_comissao"));
        col(SR("VL. SERVIÇOS"), SR("TOTALSERV"), 25, moeda, SR("qrl_total_serv"));
        col(SR("COMISSÃO"), SR("VLCOMIS"), 22, moeda, SR("qrl_total_comissaos"));
        break;
    case Pagina::Recebimento:
        col(SR("EMP"), SR("EMPRESA"), 10);
        col(SR("Nº PEDIDO"), SR("NVENDA"), 20);
        col(SR("DATA - HORA DA VENDA"), data_hora("DATAVENDA", "HORAVENDA"), 40);
        col(SR("COD CLI"), SR("IDCLIENTE"), 16);
        col(SR("CLIENTE"), SR("NOMECLI"), 36);
        col(SR("STATUS"), SR("STATUS"), 20);
        col(SR("VALOR VENDA"), SR("TOTALVENDA"), 25, moeda, SR("qrl_total_venda2"));
        col(SR("DATA PAGTO"), SR("DATAPAG"), 22, data);
        col(SR("DATA VENCTO"), SR("DATAVENCTO"), 24, data);
        col(SR("VLR PARCELA"), SR("VALORPAG"), 22, moeda);
        col(SR("VLR COMISSÃO"), SR("VLCOMI"), 26, moeda, SR("qrl_total_comissao2"));
        break;
    case Pagina::Itens:
        col(SR("EMP"), SR("EMPRESA"), 9);
        col(SR("Nº PEDIDO"), SR("NVENDA"), 18);
        col(SR("DATA"), SR("DATAVENDA"), 18, data);
        col(SR("CODIGO"), SR("NPROD"), 22);
        col(SR("PRODUTO"), SR("DESCRICAO"), 52);
        col(SR("TOTAL"), SR("VALORTOTAL"), 22, moeda);
        col(SR("COMISSÃO"), SR("COMISSAO"), 17, taxa);
        col(SR("R$ COMISSÃO"), SR("VLCOMISSAO"), 21, moeda, SR("qrl_total_comissao3"));
        assinatura();
        break;
    case Pagina::Agrupado:
        col(SR("EMP"), SR("EMPRESA"), 10);
        col(SR("CODIGO"), SR("NPROD"), 25);
        col(SR("PRODUTO"), SR("DESCRICAO"), 75);
        col(SR("TOTAL"), SR("VALORTOTAL"), 25, moeda);
        col(SR("COMISSÃO"), SR("COMISSAO"), 20, taxa);
        col(SR("R$ COMISSÃO"), SR("VLCOMISSAO"), 27, moeda, SR("qrl_total_comissao4"));
        assinatura();
        break;
    }
}

TRelOrc2Form::TRelOrc2Form(const CabecalhoRel& c) : TRelComissaoLayout(opcoes(false, "QRTitRep1", "qrl_empresa"), SR("qrlbl7"), c)
{
    // A4 Small is A4's size
    setPaper(QSizeF(210, 297));
    setName(SR("Relatório de Orçamento"));
    setTitulo(SR("RELATÓRIO DE ORÇAMENTOS"));
    setPlanilha(false);
    detail().alternate(QColor(0xc0, 0xc0, 0xc0), Qt::white, &zebraOrcamento);
    col(SR("EMP"), SR("EMPRESA"), 8);
    col(SR("NÚMERO"), SR("NORCAMENTO"), 16);
    col(SR("EMISSÃO"), SR("DATA"), 17, data);
    col(SR("VALIDADE"), SR("VALIDADE"), 17);
    col(SR("CLIENTE"), SR("NOMECLI"), 50);
    col(SR("VENDEDOR"), SR("VENDEDOR"), 29);
    col(SR("VLR TOTAL"), SR("VALORTOTAL3"), 22, moeda, SR("qrlbl6"));
    col(SR("STATUS"), SR("STATUS"), 20);
}

TRelComissaoOrcForm::TRelComissaoOrcForm(const CabecalhoRel& c)
    : TRelComissaoLayout(opcoes(true, "QRTitRep1", "qrl_empresa"), SR("QRLabel10"), c)
{
    setName(SR("Relatório de Comissão de Orçamento"));
    setTitulo(SR("RELATÓRIO DE COMISSÃO"));
    detail().alternate(QColor(0xc0, 0xc0, 0xc0), Qt::white, &zebraOrcamento);
    col(SR("EMP"), SR("EMPRESA"), 10);
    col(SR("Nº ORCAMENTO"), SR("NORCAMENTO"), 27);
    col(SR("DATA ORCAMENTO"), SR("DATA"), 30, data);
    col(SR("COD CLI"), SR("IDCLIENTE"), 16);
    col(SR("CLIENTE"), SR("NOMECLI"), 58);
    col(SR("STATUS"), SR("STATUS"), 32);
    col(SR("VL. PRODUTOS"), SR("VALORPROD"), 24, moeda, SR("qrl_total_venda"));
    col(SR("COMISSÃO"), SR("VLCOMI"), 20, moeda, SR("qrl_total_comissao"));
    col(SR("VL. SERVIÇOS"), SR("VALORSERV"), 24, moeda, SR("qrl_total_serv"));
    col(SR("COMISSÃO"), SR("VLCOMIS"), 20, moeda, SR("qrl_total_comissaos"));
}

TRelComissaoOSForm::TRelComissaoOSForm(Pagina p, const CabecalhoRel& c)
    : TRelComissaoLayout(p == Pagina::Recebimento ? opcoes(true, "QRTitRep2", "qrl_empresa2") : opcoes(false, "QRTitRep1", "qrl_empresa"),
                         p == Pagina::Recebimento ? SR("QRLabel18") : SR("QRLabel10"), c)
{
    setName(SR("Relatório de Comissão - OSs"));
    setTitulo(SR("RELATÓRIO DE COMISSÃO"));
    detail().alternate(QColor(0xc0, 0xc0, 0xc0), Qt::white, &zebraOS);
    col(SR("EMP"), SR("EMPRESA"), 7);
    col(SR("Nº DA OS"), SR("NORDEM"), 15);
    col(SR("CADASTRO"), SR("DATACADASTRO"), 18, data);
    col(SR("CONCLUSÃO"), SR("DATACONCLUSAO"), 20, data);
    if (p == Pagina::Recebimento) {
        col(SR("COD CLI"), SR("IDCLIENTE"), 16);
        col(SR("CLIENTE"), SR("NOMECLIENTE"), 55);
        col(SR("TOTAL DA OS"), SR("VLTOTAL"), 25, moeda, SR("qrl_total_os"));
        col(SR("DATA PAGTO"), SR("DATAPAG"), 22, data);
        col(SR("DATA VENCTO"), SR("DATAVENCTO"), 24, data);
        col(SR("VLR PARCELA"), SR("VALORPAG"), 24, moeda);
        col(SR("VLR COMISSÃO"), SR("VLCOMI"), 26, moeda, SR("qrl_total_comissao"));
        return;
    }
    const bool taxas = p == Pagina::Percentual;
    auto lado = [&](std::vector<report::Element*>& v, const char* valor, const char* rotuloValor, const char* taxaCol, const char* rotulo,
                    const char* comissao, const char* total) {
        Column a = col(SR(rotuloValor), SR(valor), 19, moeda);
        v.insert(v.end(), {&a.caption, &a.field});
        Column b = col(SR("%"), SR(taxaCol), 12, taxa);
        // the typed amounts print without the rates
        b.caption.visible(taxas);
        b.field.visible(taxas);
        v.insert(v.end(), {&b.caption, &b.field});
        Column d = col(SR(rotulo), SR(comissao), 26, moeda, SR(total));
        v.insert(v.end(), {&d.caption, &d.field});
    };
    lado(servicos_, "VLSERVICOS", "R$ SERV.", "COMSERVICO", "COM. SERVIÇOS", "VLCOMS", "qrl_total_servicos");
    lado(produtos_, "VLPECAS", "R$ PROD.", "COMVENDA", "COM. PRODUTOS", "VLCOMP", "qrl_total_produtos");
}

void TRelComissaoOSForm::ocultaLados(bool produtos, bool servicos)
{
    for (auto [oculta, elementos] : {std::pair{produtos, &produtos_}, std::pair{servicos, &servicos_}})
        if (oculta)
            for (report::Element* e : *elementos)
                e->visible(false);
}
