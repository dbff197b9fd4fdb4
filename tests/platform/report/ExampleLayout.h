#pragma once

#include "platform/report/Report.h"

#include <QColor>
#include <QDate>
#include <vector>

// The frame's texts, fixed so that tests can look for them.
struct CabecalhoExemplo
{
    QString cab1 = QStringLiteral("EMPRESA MODELO LTDA");
    QString cab2 = QStringLiteral("RUA DAS FLORES, 123 - CENTRO");
    QString cab3 = QStringLiteral("SÃO PAULO - SP  CEP 01000-000");
    QString cab4 = QStringLiteral("FONE (11) 3333-4444");
    QString quando = QStringLiteral("09/03/2026 14:05");
    QString login = QStringLiteral("ADMIN");
    QString titulo = QStringLiteral("RELATÓRIO DE CLIENTES");
};

// A client listing as a later layout would write it: the frame's header lines on the first
// page, a short page header from the second page on, columns, a group per state with its
// total, a summary and a page footer.
class RelExemplo : public report::Report
{
public:
    explicit RelExemplo(const CabecalhoExemplo& c = CabecalhoExemplo(), bool* zebra = nullptr)
    {
        setName(QStringLiteral("Relatório de Clientes"));
        setMargins(12, 10, 10, 10);

        auto& t = title();
        t.label({0, 0, 120, 0}, c.cab1).bold().size(11);
        t.label({0, 5.5, 120, 0}, c.cab2);
        t.label({0, 9.5, 120, 0}, c.cab3);
        t.label({0, 13.5, 120, 0}, c.cab4);
        t.label({120, 0, 0, 0}, c.quando).right();
        t.label({120, 4.5, 0, 0}, QStringLiteral("GERADO POR: ") + c.login).right().name(QStringLiteral("qrl_geradopor"));
        t.pageNumber({120, 9, 0, 0}).right();
        t.label({0, 19, 0, 0}, c.titulo).bold().size(12).center().name(QStringLiteral("QRTitRep1"));
        t.hline(25.5, 0.3);
        t.height(27);

        auto& ph = pageHeader().fromSecondPage();
        ph.label({0, 0, 120, 0}, c.cab1).bold();
        ph.pageNumber({120, 0, 0, 0}).right();
        ph.hline(4.5, 0.3);
        ph.height(6);

        column(QStringLiteral("CÓD."), QStringLiteral("COD"), 14, QStringLiteral("00000"));
        column(QStringLiteral("RAZÃO SOCIAL"), QStringLiteral("RAZAO"), 59);
        column(QStringLiteral("CIDADE"), QStringLiteral("CIDADE"), 40);
        auto uf = column(QStringLiteral("UF"), QStringLiteral("UF"), 8);
        uf.caption.center();
        uf.field.center();
        auto cad = column(QStringLiteral("CADASTRO"), QStringLiteral("DATACAD"), 18, QStringLiteral("dd/mm/yyyy"));
        cad.caption.name(QStringLiteral("cap_cadastro"));
        cad.field.name(QStringLiteral("cadastro"));
        column(QStringLiteral("PREÇO"), QStringLiteral("PRECO"), 18, QStringLiteral("#,##0.000"));
        auto lim = column(QStringLiteral("LIMITE CRED."), QStringLiteral("LIMITECRED"), 22, QStringLiteral("R$ #,##0.00"));
        columnHeader().hline(4.3, 0.2);
        columnHeader().height(5);
        detail().height(4.5).alternate(Qt::white, QColor(0xe4, 0xe4, 0xe4), zebra);

        const QRectF total(lim.field.rect().x() - 16, 0.8, lim.field.rect().width() + 16, 0);
        auto& porUf = addGroup(QStringLiteral("UF"));
        porUf.header().field({0, 1.5, 100, 0}, [](const report::Row& r) { return QStringLiteral("UF: ") + r["UF"].toString(); }).bold();
        porUf.header().height(6);
        porUf.footer().line({100, 0.3}, {total.right(), 0.3}, 0.15);
        porUf.footer().field({100, 0.8, 40, 0}, [](const report::Row& r) { return QStringLiteral("Total ") + r["UF"].toString() + u':'; }).bold();
        porUf.footer().count({140, 0.8, 12, 0}).bold();
        porUf.footer().sum(total, QStringLiteral("LIMITECRED")).bold();
        porUf.footer().height(7);

        auto& s = summary();
        s.hline(1, 0.3);
        s.label({0, 2, 100, 0}, QStringLiteral("EMPRESA: 1 - EMPRESA MODELO")).name(QStringLiteral("qrl_empresa"));
        s.label({100, 2, 40, 0}, QStringLiteral("Total geral:")).bold();
        s.count({140, 2, 12, 0}).bold();
        s.sum(total.translated(0, 1.2), QStringLiteral("LIMITECRED")).bold().name(QStringLiteral("total"));

        auto& f = pageFooter();
        f.hline(0, 0.2);
        f.label({0, 1, 100, 0}, QStringLiteral("Zeltra5")).size(6.5).color(Qt::darkGray);
        f.pageNumber({100, 1, 0, 0}, QStringLiteral("%1/%2")).size(6.5).right().color(Qt::darkGray);
    }

    static QStringList colunas()
    {
        return {QStringLiteral("COD"), QStringLiteral("RAZAO"), QStringLiteral("CIDADE"), QStringLiteral("UF"),
                QStringLiteral("DATACAD"), QStringLiteral("DATANASC"), QStringLiteral("PRECO"),
                QStringLiteral("LIMITECRED")};
    }
};

// A row of RelExemplo::colunas().
inline QVariantList cliente(int cod, const QString& razao, const QString& cidade, const QString& uf, QVariant limite,
                            double preco = 10, QDate cad = QDate(2024, 1, 15), QDate nasc = QDate(1980, 3, 2))
{
    return {cod, razao, cidade, uf, cad, nasc, preco, limite};
}

// `n` clients "CLIENTE 001".., a third in each of MG, RJ and SP, each with a limit of R$ 100,00.
inline std::vector<QVariantList> clientesExemplo(int n)
{
    static const char* ufs[] = {"MG", "RJ", "SP"};
    std::vector<QVariantList> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back(cliente(i, QStringLiteral("CLIENTE %1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("CIDADE"),
                               QString::fromLatin1(ufs[(i - 1) * 3 / n]), 100.0));
    return rows;
}
