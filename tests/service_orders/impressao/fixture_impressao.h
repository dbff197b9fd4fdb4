/*
 * Gives the print tests a database with one company, one client and one order, and the helpers
 * that turn a printed document back into text. SetUp writes the rows, commits them and opens the
 * company, so a test starts from an order that ordem reads and settings that cfg reads. texto
 * saves a document as a numbered PDF and reads it back, and ultimoPdf names the newest one through
 * the counter n_ they share. config changes company settings and then commits and reopens the
 * company.
 */
#pragma once

#include "core/DM.h"
#include "platform/db/Query.h"
#include "service_orders/impressao/impressao_os.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Pastas.h"
#include "tests/support/PdfText.h"

#include <QDate>
#include <QFile>
#include <QString>

// A company with its print settings and one order: a firm client with a fantasy name and three
// phones, two parts (one with a note), a service, an hour line and the order's stored amounts.
class ImpressaoOSTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // The models titled here get different titles, so a test can tell from the text which one
        // was printed.
        sql("update config set cab1 = 'OFICINA MODELO LTDA', cab2 = 'RUA DAS FLORES, 123', cab3 = 'CAMPINAS - SP',"
            " cab4 = 'FONE (19) 3333-4444', os_mod1_titulo = 'ORDEM DE SERVIÇO', os_mod10_titulo = 'OS DEZ',"
            " os_mod2_titulo = 'OS DE MANUTENÇÃO', os_mod3_titulo = 'OS DUAS', os_mod4_titulo = 'OS MATRICIAL',"
            " os_mod5_titulo = 'OS CURTA', os_mod7_titulo = 'CHECK LIST', os_mod8_titulo = 'RECIBO',"
            " os_mod9_titulo = 'COMPROVANTE DE ENTREGA', os_termos = 'Garantia de 90 dias.', os_termos2 = 'Termos do modelo dez.',"
            " os_situacao_conc = 'Concluída', v_mod_cupomcol = 40, os_mod7_ativa = '', os_mod10_ativa = '' where empresa = 1");
        // The empty mod7_mod1 makes the entry Modelo091 print the order in A4; the value N turns
        // it into the checklist.
        sql("update itensos set mod1_acessorios = 'S', mod1_obs = 'S', mod1_horas = 'S', mod7_mod1 = '' where empresa = 1");
        sql("insert into clientes (idcliente, empresa, cod, razao, fantasia, tipo, cnpjcpf, ie, rg, fone1tipo, fone1, fone2, fone3tipo,"
            " endereco, numero, bairro, cidade, uf, cep, complemento, contato, email1, email2)"
            " values (1001, 1, '000010', 'MARIA COMÉRCIO LTDA', 'MARIA MODAS', 'J', '12.345.678/0001-95', '123.456', '',"
            " 'Comercial', '(19) 3333-1111', '(19) 99999-2222', 'Celular', 'RUA DAS PALMEIRAS', '45', 'CENTRO', 'CAMPINAS', 'SP',"
            " '13010-000', 'SALA 2', 'JOSÉ', 'maria@exemplo.com', 'copia@exemplo.com')");
        // The order points to its client by the code 000010, not by the key 1001. The amounts
        // agree: 35.5 + 120 + 10 - 5.5 = 160, with the 80 of the hours kept outside the total.
        sql("insert into ordemservico (idordem, empresa, nordem, nprotocolo, datacadastro, dataentrega, datapentrega, idcliente,"
            " nomecliente, solicitante, fonesolicitante, descricao, marca, nserie, situacao, tecnico, vendedor, tipoatendimento,"
            " localatendimento, defeito, reparo, anota, garantiaanota, horaini, horafin, formadepagto, condpagto, garantia,"
            " vlpecas, vlservicos, vldeslocamento, vldesconto, vltotal, vlsaldo, horatotal, vltothoras, nfiscalprod)"
            " values (1, 1, '000123', '151220261030', '2026-12-14', '2026-12-16', '2026-12-18', '000010', 'MARIA COMÉRCIO LTDA',"
            " 'PEDRO', '(19) 98888-0000', 'NOTEBOOK', 'NB', 'SN-777', 'Aberta', 'CARLOS', 'ANA', 'Balcão', 'Loja',"
            " 'Não liga', 'Troca da fonte', 'Cliente aguarda', 'Carregador', '08:00', '10:30', 'Boleto', '30/60', 'Sim',"
            " 35.5, 120, 10, 5.5, 160, 0, '02:30', 80, '')");
        // The two line totals, 30 and 5.5, add up to the stored vlpecas of 35.5.
        parte(11, "P1", "FONTE 19V", 1, 30, 30, "original");
        parte(12, "P2", "PARAFUSO", 2.5, 2.2, 5.5);
        sql("insert into osserv (idosserv, empresa, idordem, nservico, descricao, qtde, valor, valortotal)"
            " values (21, 1, 1, 'S1', 'MÃO DE OBRA', 1, 120, 120)");
        // Two and a half hours at 32 make 80, the order's vltothoras.
        sql("insert into oshoras (idoshoras, empresa, idordem, tipo, data, horaini, horafin, horatot, valorhora, valortot)"
            " values (31, 1, 1, 'Bancada', '2026-12-14', '08:00', '10:30', '02:30', 32, 80)");
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }

    void sql(const char* s) { db::execute(DM->Database, QString::fromUtf8(s)); }
    // sets is pasted into the SQL after SET, so text values bring their own quotes. The commit and
    // the reopening follow the update, in the same order as in SetUp.
    void config(const QString& sets)
    {
        db::execute(DM->Database, QStringLiteral("update config set ") + sets + QStringLiteral(" where empresa = 1"));
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }
    // A null obs is stored as SQL null. Nothing is committed here; a caller that needs the commit
    // does it after its last line.
    void parte(int id, const char* nprod, const char* desc, double qtde, double valor, double total, const char* obs = nullptr,
               int idordem = 1)
    {
        db::execute(DM->Database,
                    QStringLiteral("insert into osprod (idosprod, empresa, idordem, nprod, descricao, qtde, valor, valortotal, obs)"
                                   " values (:id, 1, :o, :n, :d, :q, :v, :t, :obs)"),
                    {{"id", id}, {"o", idordem}, {"n", QString::fromUtf8(nprod)}, {"d", QString::fromUtf8(desc)}, {"q", qtde},
                     {"v", valor}, {"t", total}, {"obs", obs ? QVariant(QString::fromUtf8(obs)) : QVariant()}});
    }

    osimp::Ordem ordem(int id = 1)
    {
        auto o = osimp::le_ordem(DM->Database, 1, id);
        EXPECT_TRUE(o.has_value());
        // The expectation above records the failure, and the empty Ordem lets the test run on
        // instead of reading an optional without a value.
        return o.value_or(osimp::Ordem{});
    }
    osimp::Config cfg() { return osimp::Config::atual(DM->Database, 1); }

    // The document's text as pdftotext reads it, blanks collapsed; `paginas` its page count.
    QString texto(const report::Document& doc, int* paginas = nullptr, int pagina = 0)
    {
        // A new number for each call keeps the earlier PDFs, so two documents can be measured
        // against each other.
        const QString arq = pasta() + QStringLiteral("/doc%1.pdf").arg(++n_);
        EXPECT_TRUE(doc.savePdf(arq));
        if (paginas)
            *paginas = pdfPages(arq);
        return simples(pdfText(arq, pagina));
    }
    // The first page as a picture next to the screens' pictures, to be looked at.
    static void retrato(const report::Document& doc, const char* nome)
    {
        doc.savePng(0, pasta_build() + QStringLiteral("/screenshots/") + QString::fromLatin1(nome) + QStringLiteral(".png"), 90);
    }
    // Names a file that exists only once texto has run, and only while nothing else has moved n_.
    QString ultimoPdf() const { return pasta() + QStringLiteral("/doc%1.pdf").arg(n_); }

    int n_ = 0;
};
