-- Sample database for trying the desktop program: two stores with their
-- registers and three days of journal lines, up to today.
CREATE TABLE mTenpo (
    iTenpoCd smallint NOT NULL CHECK(iTenpoCd BETWEEN -32768 AND 32767),
    sTenpoNm1 char(40) COLLATE RTRIM NULL,
    sTenpoNm2 char(40) COLLATE RTRIM NULL,
    iDelFlg smallint NOT NULL CHECK(iDelFlg BETWEEN -32768 AND 32767),
    PRIMARY KEY (iTenpoCd)
);
CREATE TABLE mReg (
    iTenpoCd smallint NOT NULL CHECK(iTenpoCd BETWEEN -32768 AND 32767),
    iRegNo smallint NOT NULL CHECK(iRegNo BETWEEN -32768 AND 32767),
    iDelFlg smallint NOT NULL CHECK(iDelFlg BETWEEN -32768 AND 32767),
    PRIMARY KEY (iTenpoCd, iRegNo)
);
CREATE TABLE dRegUriage (
    sUriageDate char(6) COLLATE RTRIM NOT NULL,
    sUriageTime char(4) COLLATE RTRIM NOT NULL,
    iTenpoCd smallint NOT NULL,
    iRegNo smallint NOT NULL,
    ireceiptNo smallint NOT NULL,
    iMeisaiNo smallint NOT NULL,
    iToriKbn int NOT NULL,
    iDataKbn smallint NULL,
    iDataKbn2 smallint NULL,
    iTeiseiKbn smallint NULL,
    iBumonCd smallint NULL,
    sCode char(13) COLLATE RTRIM NULL,
    iTanka int NULL,
    iKingaku int NULL,
    iSuryo smallint NULL,
    sSystemCd char(2) COLLATE RTRIM NULL,
    iSeisansyaCd smallint NULL,
    sSyouhinCd char(13) COLLATE RTRIM NULL,
    sSeisanDate char(6) COLLATE RTRIM NULL,
    sSeisanTime char(4) COLLATE RTRIM NULL,
    sSysDate char(10) COLLATE RTRIM NULL,
    iToshiNo int NULL
);
CREATE INDEX IX_dRegUriage ON dRegUriage (iTenpoCd, iRegNo, sUriageDate, sUriageTime, ireceiptNo);

INSERT INTO mTenpo VALUES (1, '本店', '中央通り', 0), (2, '駅前店', '', 0);
INSERT INTO mReg VALUES (1, 1, 0), (1, 2, 0), (2, 1, 0);

-- Every receipt: customer count, two sales, the subtotal with tax included,
-- the included tax and a cash payment; settled the same evening.
WITH
  days(back) AS (VALUES (0), (1), (2)),
  receipts(tenpo, reg, receipt, at) AS (
    VALUES (1, 1, 1, '0930'), (1, 2, 2, '1215'), (1, 1, 3, '1845'), (2, 1, 1, '1010'), (2, 1, 2, '1730')),
  lines(meisai, tori, kbn, bumon, code, tanka, suryo, kingaku) AS (
    VALUES (1, 12, 0, NULL, NULL, 0, 1, 0),
           (2, 1, 2, 1, '4901234567894', 150, 2, 300),
           (3, 1, 2, 2, '4909876543210', 480, 1, 480),
           (4, 5, 2, NULL, NULL, 0, 0, 780),
           (5, 4, 2, NULL, NULL, 0, 0, 70),
           (6, 7, 1, NULL, NULL, 0, 0, 780))
INSERT INTO dRegUriage
SELECT substr(strftime('%Y%m%d', 'now', 'localtime', '-' || back || ' days'), 3), at, tenpo, reg, receipt, meisai, tori, kbn, 0,
       1, bumon, code, tanka, kingaku, suryo, '01', 1, code,
       substr(strftime('%Y%m%d', 'now', 'localtime', '-' || back || ' days'), 3), '2200',
       strftime('%Y%m%d', 'now', 'localtime', '-' || back || ' days'), 1
FROM days, receipts, lines;
